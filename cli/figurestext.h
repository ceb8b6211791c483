#pragma once
// The figures of a run as mirelka-cli prints them: seven lines "Voc   0.65529502  V" (the grid
// search's as the window's result fields show them, the exact mode's with 10 significant
// digits), or one JSON object.

#include "cli/jsontext.h"
#include "model/characteristicrun.h"
#include "model/exactcell.h"

#include <cstddef>
#include <string>
#include <vector>

namespace cli {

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
std::vector<std::string> figureWarnings(const model::ExactFigures &figures);

/// What --exact --json prints: the figures, the curve's point count and "mode":"exact".
Json exactRunJson(const model::ExactFigures &figures, std::size_t points);

} // namespace cli
