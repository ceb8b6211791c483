// mirelka-cli: the run, its text, JSON and points, the translation of measured curves, its
// coefficients, a measured curve's own figures and devices of unlike cells, in a lean program;
// every other command line goes to the full program (cli/handover.h). Map of the command line:
// cli/subcommands.h.

#include "cli/clierror.h"
#include "cli/coefficientscommand.h"
#include "cli/handover.h"
#include "cli/datasheetcommand.h"
#include "cli/matrixcommand.h"
#include "cli/curvecommand.h"
#include "cli/modulecommand.h"
#include "cli/runcommand.h"
#include "cli/subcommands.h"
#include "cli/translatecommand.h"

int main(int argc, char **argv)
{
    constexpr auto &subcommands = cli::subcommands<cli::Program::Lean>;
    if (cli::needsFullProgram(argc, argv, subcommands)) {
        const std::string path = cli::fullProgramPath(MIRELKA_FULL_PROGRAM_DIR);
        if (path.empty()) {
            cli::printError(std::string("cannot find ") + cli::fullProgramName + ", which draws, fits and studies");
            return static_cast<int>(cli::ExitStatus::Failed);
        }
        cli::printError("cannot start '" + path + "': " + cli::handOver(path, argv));
        return static_cast<int>(cli::ExitStatus::Failed);
    }
    return cli::runCommandLine(argc, argv, subcommands);
}
