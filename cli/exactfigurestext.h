#pragma once
// The figures of an exact run as mirelka-cli prints them: the grid search's seven lines with
// 10 significant digits, or one JSON object that adds the maximum power point.

#include "model/exactcell.h"

#include <cstddef>
#include <string>

namespace cli {

/// The seven lines "Voc   0.6552950171  V" ... in the grid search's order and units; a dark cell's FF is "-".
std::string exactFiguresText(const model::ExactFigures &figures);

/// One JSON object of the seven figures (FF null for a dark cell), Vmp and Imp, without a line end.
std::string exactFiguresObject(const model::ExactFigures &figures);

/// One JSON object: the seven figures (FF null for a dark cell), Vmp, Imp, the curve's point count and "mode":"exact".
std::string exactFiguresJson(const model::ExactFigures &figures, std::size_t points);

} // namespace cli
