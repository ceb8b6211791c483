#pragma once
// The option groups subcommands share, added to any CLI11 app or subcommand.

#include "cli/clierror.h"
#include "model/characteristicrun.h"
#include "model/conditiontable.h"
#include "model/device.h"

#include <CLI/CLI.hpp>

#include <optional>

#include <string>
#include <string_view>
#include <vector>

namespace cli {

/// The decimal separator of every parameter text on the command line.
inline constexpr char separator = '.';

/// The number an option's text gives, read as the window reads its fields; throws CliError
/// (`status`) naming the option: "--S: '0,5' is not a number".
double optionNumber(std::string_view name, std::string_view text, ExitStatus status = ExitStatus::Failed);

/// The seven parameters the texts of --S ... --T give (optionNumber, in their order).
model::CellParameters cellParameters(const model::ParameterTexts &texts);

/// The cell at the conditions the texts of --G ... --alpha give (optionNumber), checked
/// (model::DomainError naming the value).
model::DeviceParameters deviceAt(const model::CellParameters &cell, const model::ConditionTexts &texts);

/// Adds --S ... --T (both "--S 0.5" and "--S=0.5"; the last one given counts) reading into
/// `texts`, which start as the window's initial texts; help from model/parametertable.h.
void addParameterOptions(CLI::App &app, model::ParameterTexts &texts);

/// Adds --G, --Tcell, --cells, --Eg, --dEgdT and --alpha (those not in `left out`) reading
/// into `texts` (none: the default); help from model/conditiontable.h, in the group named.
void addConditionOptions(CLI::App &app, model::ConditionTexts &texts, const std::string &group,
                         const std::vector<std::string_view> &leftOut = {});

/// Adds --Jo2 and --n2, the second diode of the two-diode model, reading into the texts (none:
/// not given), in the group named; help from model/parametertable.h.
void addSecondDiodeOptions(CLI::App &app, std::optional<std::string> &Jo2, std::optional<std::string> &n2,
                           const std::string &group);

/// The second diode the texts give: Jo2 0 (none) and n2 2 unless given; throws CliError (failed)
/// for a text that is not a number.
model::SecondDiode readSecondDiode(const std::optional<std::string> &Jo2, const std::optional<std::string> &n2);

/// Warns on standard error that temperatures are in kelvin when T, named `what` ("--T",
/// "m.csv:3: T"), lies below 200 K: "warning: --T 33 K: did you mean 306.15 K? ...".
void warnOfCelsius(const std::string &what, double T);

/// The same for a device's T and, when given, Tcell (as --T and --Tcell).
void warnOfCelsius(const model::DeviceParameters &device);

/// Adds an output option such as "--points": a file name or "-" for standard output (see cli/output.h).
CLI::Option *addOutputOption(CLI::App &app, const std::string &flag, std::string &name, const std::string &description);

} // namespace cli
