// mirelka-cli-full: every command of mirelka-cli, with drawing, the fit's solver and the
// study's threads. mirelka-cli hands it the command lines it cannot serve (cli/handover.h);
// map of the command line: cli/registry.h.

#include "cli/fitcommand.h"
#include "cli/datasheeteachcommand.h"
#include "cli/qtdrawing.h"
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
    cli::installQtDrawing();
    return cli::runCommandLine(argc, argv, anyCommand);
}
