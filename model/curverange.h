#pragma once
// The voltages of an exact curve as `mirelka-cli --exact` and the Python package take them: a
// first voltage, a step and a last voltage, each defaulting as the grid search's range does.

#include "model/conditions.h"
#include "model/exactcell.h"

#include <cstddef>
#include <optional>

namespace model {

/// A curve may have at most this many points.
inline constexpr std::size_t maxCurvePoints = 10'000'000;

/// A long curve is solved in slices of this many points (ExactCell::curve's `first`), so that
/// every front end gets the same points.
inline constexpr std::size_t curveSlice = 1 << 16;

/// The curve from `from` by `step` to `to` (none: the defaults) for a cell of open-circuit
/// voltage Voc; throws platform::FieldError (fields from, step, to) for a step not above 0, an
/// end below the start or more than maxCurvePoints points.
CurveRange exactCurveRange(std::optional<double> from, std::optional<double> step, std::optional<double> to, double Voc);

/// Refuses (platform::FieldError, field to) a curve whose current at either end lies beyond
/// the range of a double.
void requireFiniteCurrents(const ExactDevice &device, const CurveRange &range);

/// The slice of `range` from point `first` on: curveSlice points, or those left.
std::vector<CurvePoint> exactCurveSlice(const ExactDevice &device, const CurveRange &range, std::size_t first);

} // namespace model
