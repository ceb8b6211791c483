#pragma once
// Every subcommand of mirelka-cli, in the order the help lists them, with its maker. Each
// program takes its own instance of the table: the full program's makes every command; the
// lean program's leaves out the makers of the commands that fit with Ceres, run threads or
// draw (made in the clicommands library), and hands their command lines over (cli/handover.h).
// A program's main includes the headers of the commands it makes.
//
// To add a subcommand: its cli::Command in cli/<name>command.{h,cpp} and its row here, with
// fullOnly<P, C>() for a command only the full program has (byProgram<P, Lean, Full>() for one
// the full program runs further). A lean command is built in the
// clicore library and draws through cli/drawing.h (any --png argument sends the command line to
// the full program, which installs the Qt drawing); a full-only command is built in clicommands
// and may use plot/, fit/ and study/ directly.

#include "cli/registry.h"

namespace cli {

class RunCommand;
class FitCommand;
class StudyCommand;
class MatrixCommand;
class TranslateCommand;
class CoefficientsCommand;
class DatasheetCommand;
class DatasheetEachCommand;
class CurveCommand;
class ModuleCommand;

/// Which program a table serves.
enum class Program { Lean, Full };

/// The maker of C in the full program; none in the lean one, which hands the command over.
template <Program P, class C>
constexpr CommandMaker fullOnly()
{
    if constexpr (P == Program::Full)
        return &make<C>;
    else
        return nullptr;
}

/// The maker of Lean in the lean program and of Full, which does more, in the full one.
template <Program P, class Lean, class Full>
constexpr CommandMaker byProgram()
{
    if constexpr (P == Program::Full)
        return &make<Full>;
    else
        return &make<Lean>;
}

/// The subcommands of program P; `run` is also the default.
template <Program P>
inline constexpr Subcommand subcommands[] = {
    {"run", "compute one characteristic (the default)", &make<RunCommand>},
    {"fit", "fit a cell's parameters to a measured I-V curve", fullOnly<P, FitCommand>()},
    {"study", "compute many cells with parameters varied, on all processors", fullOnly<P, StudyCommand>()},
    {"matrix", "a cell or module at the 28 irradiances and temperatures of IEC 61853-1", &make<MatrixCommand>},
    {"translate", "translate a measured I-V curve to other conditions (IEC 60891)", &make<TranslateCommand>},
    {"coefficients", "determine translation coefficients from a device's curves", &make<CoefficientsCommand>},
    {"curve", "the figures of a measured I-V curve's own points, with their uncertainties", &make<CurveCommand>},
    {"datasheet", "the cell whose module reproduces a datasheet (or a CEC module list's modules)",
     byProgram<P, DatasheetCommand, DatasheetEachCommand>()},
    {"module", "a module, string or array of unlike cells: shade, bypass diodes, breakdown", &make<ModuleCommand>},
};

} // namespace cli
