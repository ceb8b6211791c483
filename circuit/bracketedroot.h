#pragma once
// The root of a rising function inside a bracket that holds it, found by the exact solver's own
// bracketed Newton search (model/exactsolver.h): the function here is a Residual, and the search
// also gives the slope at the root it reaches, which a walk along a curve carries on.

#include "model/exactsolver.h"

#include <algorithm>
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
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    if (!(lo < hi))
        return {lo, nan};
    double reached = nan, slopeThere = nan;
    const double x = model::bracketedNewton(lo, hi, std::clamp(start, lo, hi), [&](double at) {
        const Residual r = residual(at);
        model::NewtonProposal p = model::newtonProposal(at, r.value, r.slope, r.curvature, r.noise, r.rate);
        if (!(r.slope > 0)) // no step to take: the search halves its bracket
            p = {r.value, nan, false};
        // The slope carried along the curvature to the step's end, to the rounding of its square.
        reached = p.next;
        slopeThere = r.value == 0 ? r.slope : r.slope - r.curvature * (at - p.next);
        return p;
    });
    return {x, x == reached ? slopeThere : nan};
}

} // namespace circuit
