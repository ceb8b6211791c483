// mirelka-cli-full: every command of mirelka-cli, with drawing, the fit's solver and the
// study's threads. mirelka-cli hands it the command lines it cannot serve (cli/handover.h);
// map of the command line: cli/subcommands.h.

#include "cli/coefficientscommand.h"
#include "cli/datasheeteachcommand.h"
#include "cli/fitcommand.h"
#include "cli/matrixcommand.h"
#include "cli/qtdrawing.h"
#include "cli/runcommand.h"
#include "cli/studycommand.h"
#include "cli/subcommands.h"
#include "cli/translatecommand.h"

int main(int argc, char **argv)
{
    cli::installQtDrawing();
    return cli::runCommandLine(argc, argv, cli::subcommands<cli::Program::Full>);
}
