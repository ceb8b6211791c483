#pragma once
// The parameters a study may vary or read from a file: the seven of model::parameterFields, then
// the second diode's Jo2 and n2 (model::secondDiodeFields), by one index.

#include "model/cellparameters.h"
#include "model/device.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace study {

/// How many parameters a study knows: the seven and Jo2, n2.
inline constexpr std::size_t parameterCount = 9;

/// The index of the parameter called `name`, or parameterCount.
std::size_t parameterIndex(std::string_view name);

/// "S, Jo, Jph, Rs, Rsh, n, T, Jo2, n2": the parameter names for messages.
std::string parameterNames();

/// The name and unit ("" without one) of parameter i.
const char *parameterName(std::size_t i);
const char *parameterUnit(std::size_t i);

/// Whether parameter i belongs to the second diode.
bool isSecondDiodeParameter(std::size_t i);

/// Where parameter i of a cell and its second diode lives.
double &parameterValue(model::CellParameters &cell, model::SecondDiode &second, std::size_t i);

} // namespace study
