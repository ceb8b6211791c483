#pragma once
// The figures of an exact run as mirelka-cli prints them: the grid search's seven lines with
// 10 significant digits, or one JSON object that adds the maximum power point.

#include "model/device.h"
#include "model/exactcell.h"

#include <cstddef>
#include <string>

namespace cli {

/// The seven lines "Voc   0.6552950171  V" ... in the grid search's order and units; a dark cell's FF is "-".
std::string exactFiguresText(const model::ExactFigures &figures);

/// One JSON object of the seven figures (FF null for a dark cell), Vmp and Imp, without a line end.
std::string exactFiguresObject(const model::ExactFigures &figures);

/// One JSON object: the seven figures (FF null for a dark cell), Vmp, Imp, the curve's point
/// count, "mode":"exact" and, when not empty, "conditions" (a JSON object).
std::string exactFiguresJson(const model::ExactFigures &figures, std::size_t points, const std::string &conditions = {});

/// {"G":…,"Tcell":…,"cells":…,"Jo":…,"Jph":…,"Rsh":…}: the conditions and the cell translated to them.
std::string conditionsJson(const model::DeviceParameters &device, const model::CellParameters &translated);

} // namespace cli
