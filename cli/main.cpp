// mirelka-cli: a registry of subcommands on CLI11.
//
// Map: each subcommand is a cli::Command in cli/<name>command.{h,cpp}; its constructor adds
// its options to the CLI::App it is given (shared option groups: cli/options.h; outputs named
// on the command line: cli/output.h; Ctrl+C in long work: cli/interruption.h). To add one,
// include its header and add a line to `subcommands` below. `run` is also the default: its
// options sit on the top level as well, so `mirelka-cli ARGS` is `mirelka-cli run ARGS`.
// Messages and exit statuses are settled here (cli/clierror.h).

#include "cli/clierror.h"
#include "cli/fitcommand.h"
#include "cli/helpformatter.h"
#include "cli/matrixcommand.h"
#include "cli/output.h"
#include "cli/qtmessages.h"
#include "cli/runcommand.h"
#include "cli/studycommand.h"
#include "platform/version.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <vector>

namespace {

using cli::Command;
using cli::ExitStatus;

struct Subcommand {
    const char *name;
    const char *description;
    std::unique_ptr<Command> (*make)(CLI::App &app);
};

template <class C>
std::unique_ptr<Command> make(CLI::App &app)
{
    return std::make_unique<C>(app);
}

const Subcommand subcommands[] = {
    {"run", "compute one characteristic (the default)", &make<cli::RunCommand>},
    {"fit", "fit the five cell parameters to a measured I-V curve", &make<cli::FitCommand>},
    {"study", "compute many cells with parameters varied, on all processors", &make<cli::StudyCommand>},
    {"matrix", "a cell or module at the 28 irradiances and temperatures of IEC 61853-1", &make<cli::MatrixCommand>},
};

/// The deepest subcommand the command line chose, or the program itself.
CLI::App *chosenApp(CLI::App &app)
{
    CLI::App *chosen = &app;
    while (!chosen->get_subcommands().empty())
        chosen = chosen->get_subcommands().front();
    return chosen;
}

/// Writes text to standard output, checked as every output is.
void printOut(const std::string &text)
{
    cli::Output out("-");
    out.write(text);
    out.finish();
}

/// The default run's options go after a subcommand's name or without one, not before.
void requireNoTopLevelOptions(const CLI::App &app, const CLI::App &chosen)
{
    for (const CLI::Option *option : app.get_options()) {
        if (option->count() > 0)
            throw cli::CliError("option '" + option->get_name() + "' goes after '" + chosen.get_name() + "'",
                                ExitStatus::Usage);
    }
}

int exitCode(ExitStatus status)
{
    return static_cast<int>(status);
}

} // namespace

int main(int argc, char **argv)
{
    cli::dropQtMessages();

    CLI::App app("Computes the I-V characteristic of an illuminated solar cell (one-diode model) and\n"
                 "prints its figures: Voc, Isc, Pmax, FF, Eff, Roc, Rsc.",
                 "mirelka-cli");
    const auto formatter = std::make_shared<cli::HelpFormatter>();
    app.formatter(formatter);
    app.set_help_flag("-h,--help", "print this help and exit");
    app.set_version_flag("--version", std::string("mirelka-cli ") + mirelka::version, "print the version and exit");

    std::vector<std::pair<CLI::App *, std::unique_ptr<Command>>> commands;
    commands.emplace_back(&app, std::make_unique<cli::RunCommand>(app));
    for (const Subcommand &s : subcommands) {
        CLI::App *sub = app.add_subcommand(s.name, s.description);
        commands.emplace_back(sub, s.make(*sub));
    }
    app.require_subcommand(0, 1);

    try {
        try {
            app.parse(argc, argv);
            const CLI::App *chosen = chosenApp(app);
            if (chosen != &app)
                requireNoTopLevelOptions(app, *chosen);
            for (auto &[commandApp, command] : commands) {
                if (commandApp == chosen)
                    return exitCode(command->run());
            }
            return exitCode(ExitStatus::Success);
        } catch (const CLI::CallForHelp &) {
            printOut(app.help());
            return exitCode(ExitStatus::Success);
        } catch (const CLI::CallForVersion &e) {
            printOut(std::string(e.what()) + '\n');
            return exitCode(ExitStatus::Success);
        } catch (const CLI::ParseError &e) {
            throw cli::CliError(e.what(), ExitStatus::Usage);
        }
    } catch (const cli::CliError &e) {
        cli::printError(e.what());
        if (e.status() == ExitStatus::Usage) {
            const CLI::App *chosen = chosenApp(app);
            const std::string usage = formatter->make_usage(chosen, cli::commandName(*chosen));
            std::fwrite(usage.data(), 1, usage.size(), stderr);
        }
        return exitCode(e.status());
    } catch (const std::exception &e) {
        cli::printError(e.what());
        return exitCode(ExitStatus::Failed);
    }
}
