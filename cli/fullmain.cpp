// mirelka-cli-full: every command of mirelka-cli, with the fit's solver, the study's threads and,
// for a command line that asks for a picture, the drawing module (cli/drawingmodule.h).
// mirelka-cli hands it the command lines it cannot serve (cli/handover.h); map of the command
// line: cli/subcommands.h.

#include "cli/clierror.h"
#include "cli/drawingmodule.h"
#include "cli/handover.h"
#include "cli/coefficientscommand.h"
#include "cli/curvecommand.h"
#include "cli/datasheeteachcommand.h"
#include "cli/fitcommand.h"
#include "cli/matrixcommand.h"
#include "cli/modulecommand.h"
#include "cli/runcommand.h"
#include "cli/studycommand.h"
#include "cli/subcommands.h"
#include "cli/translatecommand.h"

int main(int argc, char **argv)
{
    // Loaded before any command runs, so that a missing module leaves every output untouched.
    if (cli::asksForPicture(argc, argv)) {
        try {
            cli::loadDrawingModule();
        } catch (const cli::CliError &e) {
            cli::printError(e.what());
            return static_cast<int>(e.status());
        }
    }
    return cli::runCommandLine(argc, argv, cli::subcommands<cli::Program::Full>);
}
