#pragma once
// The root of a rising function inside a bracket that holds it, by Newton steps kept inside the
// bracket: a step that leaves the bracket, or that is not below half the step before the last,
// is replaced by the bracket's midpoint (as Numerical Recipes' rtsafe does), so the bracket
// shrinks to its last bits within a few hundred steps whatever the function does between.

#include <algorithm>
#include <cmath>
#include <limits>

namespace circuit {

/// A function's value at a point with what its Newton step needs and what tells that the step
/// reached the function's rounding.
struct Residual {
    double value = 0; ///< the function's value (the root is where it is 0)
    double slope = 0; ///< its derivative
    /// Its second derivative, which gives the size of the step after this one; NaN when not known.
    double curvature = std::numeric_limits<double>::quiet_NaN();
    double noise = 0; ///< the rounding of one evaluation of value
    double rate = 0;  ///< 1 / the length over which the slope changes much; 0 when not known
};

/// A root and the function's slope there: from the last Newton step's slope and curvature, or
/// NaN when the search ended without them.
struct Root {
    double x = 0;
    double slope = std::numeric_limits<double>::quiet_NaN();
};

/// The root of a function rising through 0 between lo and hi (value(lo) <= 0 <= value(hi),
/// neither evaluated), searched from `start` inside [lo, hi]; `residual(x)` gives a Residual.
template <class F>
Root bracketedRoot(double lo, double hi, double start, const F &residual)
{
    constexpr double eps = std::numeric_limits<double>::epsilon();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    if (!(lo < hi))
        return {lo, nan};
    double x = std::clamp(start, lo, hi);
    double step = hi - lo, stepBefore = step;
    for (int i = 0; i < 500; ++i) {
        const Residual r = residual(x);
        if (r.value < 0)
            lo = x;
        else if (r.value > 0)
            hi = x;
        else if (r.value == 0)
            return {x, r.slope};
        double next = std::numeric_limits<double>::quiet_NaN();
        if (r.slope > 0 && std::isfinite(r.value)) {
            const double dx = r.value / r.slope;
            next = x - dx;
            const double move = std::fabs(dx) * r.rate;
            const double after = std::fabs(r.curvature) / (2 * r.slope) * dx * dx;
            const bool converged = std::isfinite(next) &&
                                   ((move <= 1e-3 && after <= 0x1p-54 * std::fabs(next)) ||
                                    (move < 0.1 && std::fabs(dx) <= 4 * r.noise / r.slope));
            if (converged && next >= lo && next <= hi)
                return {next, r.slope - r.curvature * dx};
        }
        if (!(next > lo && next < hi) || std::fabs(next - x) > stepBefore / 2)
            next = lo + (hi - lo) / 2;
        if (next == x || hi - lo <= 2 * eps * std::max(std::fabs(lo), std::fabs(hi)))
            return {next, nan};
        stepBefore = step;
        step = std::fabs(next - x);
        x = next;
    }
    return {x, nan};
}

} // namespace circuit
