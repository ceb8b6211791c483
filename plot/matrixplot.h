#pragma once
// The conditions matrix drawn: Pmax and Eff against the irradiance, one line per cell
// temperature, one above the other.

#include "model/conditions.h"

#include <QSize>

#include <string>

namespace plot {

/// The picture size of the matrix plot.
inline constexpr QSize matrixPlotSize{800, 600};

/// Pmax and Eff of the matrix against G, a line per Tcell, as PNG bytes of size pixels.
std::string renderMatrixPng(const model::ConditionsMatrix &matrix, QSize size = matrixPlotSize);

} // namespace plot
