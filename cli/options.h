#pragma once
// The option groups subcommands share, added to any CLI11 app or subcommand.

#include "model/characteristicrun.h"

#include <CLI/CLI.hpp>

#include <string>

namespace cli {

/// The decimal separator of every parameter text on the command line.
inline constexpr char separator = '.';

/// Adds --S ... --T (both "--S 0.5" and "--S=0.5"; the last one given counts) reading into
/// `texts`, which start as the window's initial texts; help from model/parametertable.h.
void addParameterOptions(CLI::App &app, model::ParameterTexts &texts);

/// Adds an output option such as "--points": a file name or "-" for standard output (see cli/output.h).
CLI::Option *addOutputOption(CLI::App &app, const std::string &flag, std::string &name,
                             const std::string &description);

} // namespace cli
