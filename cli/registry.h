#pragma once
// The command line's frame on CLI11: the top-level options, the subcommands, help and version,
// and how the program ends (messages and exit statuses). Both programs use it, each with its
// own instance of the subcommand table (cli/subcommands.h): mirelka-cli with the commands that
// need neither drawing nor the fit's solver nor the study's threads, and the full program it
// hands every other command line over to (cli/handover.h).

#include "cli/command.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <span>

namespace cli {

/// Makes the command of a subcommand (or of the top level, for `run`), adding its options to `app`.
using CommandMaker = std::unique_ptr<Command> (*)(CLI::App &app);

/// One subcommand: its name, its line in the help and its maker.
struct Subcommand {
    const char *name;
    const char *description;
    CommandMaker make; ///< none: only the full program has the command
};

/// Reads the command line, runs the chosen command and returns the program's exit status;
/// `subcommands` in the order the help lists them, `run` (also the default) among them.
int runCommandLine(int argc, char **argv, std::span<const Subcommand> subcommands);

/// Makes a command of type C.
template <class C>
std::unique_ptr<Command> make(CLI::App &app)
{
    return std::make_unique<C>(app);
}

} // namespace cli
