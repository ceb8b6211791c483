#pragma once
// The parameters a study may vary or read from a file: the seven cell parameters
// (model/parametertable.h), then the operating conditions G, Tcell and cells
// (model/conditiontable.h), then the second diode's Jo2 and n2 (model::secondDiodeFields); the
// exact mode alone solves the last five.

#include "model/device.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace study {

/// How many parameters a study knows: the seven, then G, Tcell and cells, then Jo2 and n2.
inline constexpr std::size_t parameterCount = 12;

/// The index of the parameter called `name`, or parameterCount.
std::size_t parameterIndex(std::string_view name);

/// "S, Jo, Jph, Rs, Rsh, n, T, G, Tcell, cells, Jo2, n2": the parameter names for messages.
std::string parameterNames();

/// The name of parameter `index`.
const char *parameterName(std::size_t index);
/// The unit of parameter `index` ("" when it has none).
const char *parameterUnit(std::size_t index);
/// Whether parameter `index` is an operating condition (G, Tcell, cells).
bool isCondition(std::size_t index);
/// Whether parameter `index` belongs to the second diode (Jo2, n2).
bool isSecondDiodeParameter(std::size_t index);

/// The value of parameter `index` in a device (Tcell: the cell's T when none is given).
double parameterValue(const model::DeviceParameters &device, std::size_t index);
/// Sets parameter `index`; a cell count must be a whole number (see wholeCells).
void setParameter(model::DeviceParameters &device, std::size_t index, double value);
/// Whether `value` can be a cell count: a whole number from 1 to model::maximumCells.
bool wholeCells(double value);

} // namespace study
