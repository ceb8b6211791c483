// mirelka-cli-full: every command of mirelka-cli, with the fit's solver, the study's threads and,
// for a command line that asks for a picture, the drawing module (cli/drawingmodule.h).
// mirelka-cli hands it the command lines it cannot serve (cli/handover.h); map of the command
// line: cli/registry.h.

#include "cli/clierror.h"
#include "cli/drawingmodule.h"
#include "cli/fitcommand.h"
#include "cli/datasheeteachcommand.h"
#include "cli/handover.h"
#include "cli/matrixcommand.h"
#include "cli/modulecommand.h"
#include "cli/coefficientscommand.h"
#include "cli/registry.h"
#include "cli/runcommand.h"
#include "cli/translatecommand.h"
#include "cli/studycommand.h"

namespace {

cli::CommandMaker anyCommand(std::string_view name)
{
    if (name == "run")
        return &cli::make<cli::RunCommand>;
    if (name == "fit")
        return &cli::make<cli::FitCommand>;
    if (name == "matrix")
        return &cli::make<cli::MatrixCommand>;
    if (name == "study")
        return &cli::make<cli::StudyCommand>;
    if (name == "translate")
        return &cli::make<cli::TranslateCommand>;
    if (name == "coefficients")
        return &cli::make<cli::CoefficientsCommand>;
    if (name == "datasheet")
        return &cli::make<cli::DatasheetEachCommand>;
    if (name == "module")
        return &cli::make<cli::ModuleCommand>;
    return nullptr;
}

} // namespace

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
    return cli::runCommandLine(argc, argv, anyCommand);
}
