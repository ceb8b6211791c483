#pragma once
// The options that say how a measured curve's file is read, shared by the subcommands that
// read one (fit, translate, coefficients, curve).

#include "fit/curvereader.h"
#include "fit/iec60891.h"

#include <CLI/CLI.hpp>

#include <string>

namespace cli {

/// The reading options as the command line gives them.
struct CurveOptionTexts {
    std::string columns;
    std::string sign;
    std::string units;
    bool decimalComma = false;
};

/// Adds --columns, --units, --decimal-comma and --current-sign to the group "The measurement".
void addCurveOptions(CLI::App &app, CurveOptionTexts &texts);

/// The reader's options; throws CliError (usage) for a bad --columns or --units.
fit::ReadOptions curveReadOptions(const CurveOptionTexts &texts);

/// Reads the curve from a file or, for "-", standard input, and prints its warnings; throws fit::CurveError.
fit::MeasuredCurve readMeasuredCurve(const std::string &file, const fit::ReadOptions &options);

/// Prints what the reader doubted in a curve's file ("warning: FILE:LINE: …") on standard error.
void printCurveWarnings(const fit::MeasuredCurve &curve);

/// Reads "G,T" (W/m², K) given to `--option`; throws CliError (usage) for anything else.
fit::Conditions conditionsOption(const std::string &option, const std::string &text);

} // namespace cli
