#pragma once
// The general fit: the one- or two-diode model, a lit or a dark curve, parameters within
// bounds. fitCurve hands it every fit but the plain one-diode fit of a lit curve.

#include "fit/curvefit.h"

namespace fit {

/// Fits as fitCurve does, for any model, curve and bounds.
FitResult fitDevice(const MeasuredCurve &curve, const FitOptions &options);

} // namespace fit
