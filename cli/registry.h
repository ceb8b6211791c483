#pragma once
// The command line's frame on CLI11: the top-level options, the subcommands, help and version,
// and how the program ends (messages and exit statuses). Both programs use it: mirelka-cli with
// the commands that need neither drawing nor the fit's solver nor the study's threads, and the
// full program it hands every other command line over to (cli/handover.h).
//
// To add a subcommand: its cli::Command in cli/<name>command.{h,cpp}; its name and help line in
// subcommandNames below (fullProgramOnly when it fits with Ceres or runs threads); its maker in
// cli/fullmain.cpp and, unless fullProgramOnly, in cli/leanmain.cpp. A lean command is built in
// the clicore library and draws through cli/drawing.h (any --png argument sends the command
// line to the full program, which installs the Qt drawing); a full-only command is built in
// clicommands and may use plot/, fit/ and study/ directly.

#include "cli/command.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string_view>

namespace cli {

/// One subcommand: its name, its line in the help, and whether only the full program has it.
struct SubcommandName {
    const char *name;
    const char *description;
    bool fullProgramOnly;
};

/// Every subcommand in the order the help lists them; `run` is also the default.
inline constexpr SubcommandName subcommandNames[] = {
    {"run", "compute one characteristic (the default)", false},
    {"fit", "fit a cell's parameters to a measured I-V curve", true},
    {"study", "compute many cells with parameters varied, on all processors", true},
    {"matrix", "a cell or module at the 28 irradiances and temperatures of IEC 61853-1", false},
    {"translate", "translate a measured I-V curve to other conditions (IEC 60891)", false},
    {"coefficients", "determine translation coefficients from a device's curves", false},
    {"datasheet", "the cell whose module reproduces a datasheet (or a CEC module list's modules)", false},
    {"module", "a module, string or array of unlike cells: shade, bypass diodes, breakdown", false},
};

/// Makes the command of a subcommand (or of the top level, for `run`), adding its options to `app`.
using CommandMaker = std::unique_ptr<Command> (*)(CLI::App &app);

/// The maker of a subcommand the program has, or null for one only listed in its help.
using CommandFinder = CommandMaker (*)(std::string_view name);

/// Reads the command line, runs the chosen command and returns the program's exit status.
int runCommandLine(int argc, char **argv, CommandFinder find);

/// Makes a command of type C.
template <class C>
std::unique_ptr<Command> make(CLI::App &app)
{
    return std::make_unique<C>(app);
}

} // namespace cli
