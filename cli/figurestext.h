#pragma once
// The figures of a finished run as mirelka-cli prints them.

#include "model/characteristicrun.h"

#include <string>

namespace cli {

/// The seven lines "Voc   0.65529502  V" ... as the window's result fields show the numbers.
std::string figuresText(const model::CurveFigures &figures, char separator);

/// A JSON number: the shortest round-trip text, or null when not finite.
std::string jsonNumber(double value);

/// One JSON object of the figures (shortest round-trip numbers, null when not finite) and point counts.
std::string figuresJson(const model::RunOutcome &outcome);

} // namespace cli
