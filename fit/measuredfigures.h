#pragma once
// The figures of a measured curve read off its own points, with no model, as IEC 60904-1 reads
// them: Isc and Rsc from a straight line through the points near 0 V, Voc and Roc from a line
// with a second-degree term through the points near 0 A, Pmax, Vmp and Imp from a polynomial
// of the fourth degree through the points around the largest power, FF from Pmax, Voc and Isc. Each figure comes with its
// standard uncertainty, from the scatter of its points about that local fit, and the number of
// points the fit used. Currents are generated (positive between 0 V and Voc).

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <vector>

namespace fit {

/// A curve whose figures cannot be read: it delivers no power, or its largest power lies at
/// an end of its points. The message says which.
class FiguresError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// One figure of a measured curve.
struct MeasuredFigure {
    double value = 0;       ///< in the figure's unit
    double uncertainty = 0; ///< standard uncertainty from the local fit, same unit
    std::size_t points = 0; ///< the points the local fit used
};

/// Everything the points tell.
struct MeasuredFigures {
    MeasuredFigure Isc;                ///< A, the line's current at 0 V
    std::optional<MeasuredFigure> Voc; ///< V, the fit's voltage at 0 A; none when the current never crosses zero
    MeasuredFigure Pmax;               ///< W, the polynomial's largest power
    MeasuredFigure Vmp;                ///< V, where it lies
    MeasuredFigure Imp;                ///< A, Pmax / Vmp
    std::optional<MeasuredFigure> FF;  ///< Pmax / (Voc Isc), with Voc; its points: the three fits' together
    std::optional<MeasuredFigure> Rsc; ///< Ω, −dV/dI of the line near 0 V; none where the current does not fall there
    std::optional<MeasuredFigure> Roc; ///< Ω, −dV/dI at 0 A of the fit near it, with Voc
};

/// The figures of voltages V and generated currents I (any order, at least 5 points); throws
/// FiguresError when the curve delivers no power or its largest power is at an end.
MeasuredFigures measuredFigures(const std::vector<double> &V, const std::vector<double> &I);

/// The current at 0 V of the line through the points near it (measuredFigures' Isc), A; throws
/// std::invalid_argument when all voltages are equal.
MeasuredFigure shortCircuitCurrent(const std::vector<double> &V, const std::vector<double> &I);

} // namespace fit
