#pragma once
// The figures of a run as mirelka-cli prints them: seven lines "Voc   0.65529502  V" (the grid
// search's as the window's result fields show them, the exact mode's with 10 significant
// digits), or one JSON object.

#include "cli/jsontext.h"
#include "model/characteristicrun.h"
#include "model/conditions.h"
#include "model/device.h"
#include "model/exactcell.h"

#include <cstddef>
#include <string>
#include <vector>

namespace cli {

/// Ten significant digits, as the exact figures and the fitted parameters are printed.
std::string tenDigits(double value);

/// `text` followed by blanks up to `width` columns (a multi-byte character such as Ω is one column).
std::string padded(std::string text, std::size_t width);

/// The grid search's seven lines as the window's result fields show the numbers.
std::string figuresText(const model::CurveFigures &figures, char separator);

/// The grid search's figures (null when not finite) and point counts.
Json figuresJson(const model::RunOutcome &outcome);

/// The exact seven lines in the same order and units; a dark cell's FF is "-".
std::string exactFiguresText(const model::ExactFigures &figures);

/// The seven exact figures (FF null for a dark cell), Vmp and Imp.
Json exactFiguresJson(const model::ExactFigures &figures);

/// What is suspicious about exact figures, each a sentence without its full stop: an efficiency
/// above 100 % (S taken for a module's area).
std::vector<std::string> figureWarnings(const model::ExactFigures &figures, int cells = 1);

/// The figures, the curve's point count and "mode":"exact".
Json exactRunJson(const model::ExactFigures &figures, std::size_t points);

/// {"G":…,"Tcell":…,"cells":…,"Jo":…,"Jph":…,"Rsh":…}: the conditions and the cell translated to them.
Json conditionsJson(const model::DeviceParameters &device, const model::CellParameters &translated);

/// {"rows":[{"G":…,"Tcell":…,"Voc":…,…},…] and the temperature coefficients "alpha_Isc",
/// "beta_Voc", "gamma_Pmax" (relative) and "alpha_Isc_abs", "beta_Voc_abs", "gamma_Pmax_abs"}.
Json matrixJson(const model::ConditionsMatrix &matrix);

/// What --exact --json prints: exactRunJson, then the second diode's Jo2 and n2 when one was
/// given, then the conditions and the translated cell when any condition was given, then the
/// figures' warnings when there are any.
Json exactDeviceJson(const model::DeviceParameters &device, const model::CellParameters &translated,
                     const model::ExactFigures &figures, std::size_t points, bool conditionsGiven,
                     bool secondGiven = false);

} // namespace cli
