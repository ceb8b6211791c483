// mirelka-cli: the run, its text, JSON and points, the translation of measured curves and its
// coefficients, and devices of unlike cells, in a lean program; every other command line goes
// to the full program
// (cli/handover.h). Map of the command line: cli/registry.h.

#include "cli/clierror.h"
#include "cli/handover.h"
#include "cli/datasheetcommand.h"
#include "cli/matrixcommand.h"
#include "cli/modulecommand.h"
#include "cli/coefficientscommand.h"
#include "cli/registry.h"
#include "cli/runcommand.h"
#include "cli/translatecommand.h"

namespace {

cli::CommandMaker leanCommand(std::string_view name)
{
    if (name == "run")
        return &cli::make<cli::RunCommand>;
    if (name == "matrix")
        return &cli::make<cli::MatrixCommand>;
    if (name == "translate")
        return &cli::make<cli::TranslateCommand>;
    if (name == "coefficients")
        return &cli::make<cli::CoefficientsCommand>;
    if (name == "datasheet")
        return &cli::make<cli::DatasheetCommand>;
    if (name == "module")
        return &cli::make<cli::ModuleCommand>;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (cli::needsFullProgram(argc, argv)) {
        const std::string path = cli::fullProgramPath(MIRELKA_FULL_PROGRAM_DIR);
        if (path.empty()) {
            cli::printError(std::string("cannot find ") + cli::fullProgramName + ", which draws, fits and studies");
            return static_cast<int>(cli::ExitStatus::Failed);
        }
        cli::printError("cannot start '" + path + "': " + cli::handOver(path, argv));
        return static_cast<int>(cli::ExitStatus::Failed);
    }
    return cli::runCommandLine(argc, argv, leanCommand);
}
