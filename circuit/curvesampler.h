#pragma once
// A device's curve walked along a parameter t (its string current, or its voltage) from short
// to open circuit, densely enough that every knee is drawn, and every local maximum of its power
// located by solving dP/dt = 0 between the points where dP/dt changes sign.
//
// The points start evenly in t with every kink (an ideal bypass diode turning on) among them;
// an interval is halved while the curve turns by more than 7 degrees along it or its chord is
// longer than one of the 64 even ones (both axes scaled to their full range), so that every
// knee has many points; then the longest chords are halved until the curve has the points asked
// for. A maximum of the power lies where its slope falls through 0; at a kink the slope may
// jump, from either side.

#include <cstddef>
#include <functional>
#include <vector>

namespace circuit {

/// One point of the walk: where it is and how it moves with t on either side of it.
struct CurveSample {
    double t = 0;
    double V = 0;          ///< terminal voltage, V
    double I = 0;          ///< device current in the model's sign, A
    double dV[2] = {};     ///< dV/dt below and above t
    double dI[2] = {};     ///< dI/dt below and above t
    std::size_t state = 0; ///< the solver's state here, which starts the solutions of points nearby
    /// d(-V I)/dt, the delivered power's slope, on side 0 (below) or 1 (above).
    double powerSlope(int side) const { return -(dV[side] * I + V * dI[side]); }
    /// The delivered power -V I, W.
    double power() const { return -V * I; }
};

/// The curve and the points of its maxima (each also among the curve's points).
struct SampledCurve {
    std::vector<CurveSample> points; ///< in rising t
    std::vector<CurveSample> maxima; ///< in rising t
};

/// The point at t; its solution starts between the points a and b around it, or from the last
/// point's (both null).
using CurveFunction = std::function<CurveSample(double t, const CurveSample *a, const CurveSample *b)>;

/// Walks t from t0 to t1 with `kinks` (values of t inside) among the points, at least
/// `leastPoints` more than the kinks (the maxima come on top); `Vscale` and `Iscale` are the
/// curve's extent on each axis.
SampledCurve sampleCurve(const CurveFunction &at, double t0, double t1, std::vector<double> kinks, double Vscale,
                         double Iscale, std::size_t leastPoints);

} // namespace circuit
