#include "cli/registry.h"

#include "cli/clierror.h"
#include "cli/helpformatter.h"
#include "cli/output.h"
#include "platform/version.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace cli {

namespace {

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
    Output out("-");
    out.write(text);
    out.finish();
}

/// The default run's options go after a subcommand's name or without one, not before.
void requireNoTopLevelOptions(const CLI::App &app, const CLI::App &chosen)
{
    for (const CLI::Option *option : app.get_options()) {
        if (option->count() > 0)
            throw CliError("option '" + option->get_name() + "' goes after '" + chosen.get_name() + "'",
                           ExitStatus::Usage);
    }
}

int exitCode(ExitStatus status)
{
    return static_cast<int>(status);
}

} // namespace

int runCommandLine(int argc, char **argv, CommandFinder find)
{
    CLI::App app("Computes the I-V characteristic of an illuminated solar cell (one-diode model) and\n"
                 "prints its figures: Voc, Isc, Pmax, FF, Eff, Roc, Rsc.",
                 "mirelka-cli");
    const auto formatter = std::make_shared<HelpFormatter>();
    app.formatter(formatter);
    app.set_help_flag("-h,--help", "print this help and exit");
    app.set_version_flag("--version", std::string("mirelka-cli ") + mirelka::version, "print the version and exit");

    // A command's options are built only when the command line reaches it: a subcommand's once
    // its name is read, the run's (the top level's) unless the version is all that is asked.
    std::vector<std::pair<CLI::App *, std::unique_ptr<Command>>> commands;
    if (!(argc == 2 && std::string_view(argv[1]) == "--version"))
        commands.emplace_back(&app, find("run")(app));
    for (const SubcommandName &s : subcommandNames) {
        CLI::App *sub = app.add_subcommand(s.name, s.description);
        if (const CommandMaker make = find(s.name))
            sub->preparse_callback([&commands, sub, make](std::size_t) { commands.emplace_back(sub, make(*sub)); });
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
            throw CliError("'" + chosen->get_name() + "' is not part of this program", ExitStatus::Failed);
        } catch (const CLI::CallForHelp &) {
            printOut(app.help());
            return exitCode(ExitStatus::Success);
        } catch (const CLI::CallForVersion &e) {
            printOut(std::string(e.what()) + '\n');
            return exitCode(ExitStatus::Success);
        } catch (const CLI::ParseError &e) {
            throw CliError(e.what(), ExitStatus::Usage);
        }
    } catch (const CliError &e) {
        printError(e.what());
        if (e.status() == ExitStatus::Usage) {
            const CLI::App *chosen = chosenApp(app);
            const std::string usage = formatter->make_usage(chosen, commandName(*chosen));
            std::fwrite(usage.data(), 1, usage.size(), stderr);
        }
        return exitCode(e.status());
    } catch (const std::exception &e) {
        printError(e.what());
        return exitCode(ExitStatus::Failed);
    }
}

} // namespace cli
