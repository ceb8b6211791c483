#pragma once
// The standard uncertainties of a fitted device's figures: each figure's derivatives by the
// logarithms of the fitted parameters, propagated through their covariance (covariance.h).

#include "fit/curvefit.h"
#include "fit/currentslopes.h"
#include "model/device.h"
#include "model/exactcell.h"
#include "model/twodiodecell.h"

#include <optional>

namespace fit {

/// d(ln F)/d(ln p) of a lit cell's figures, by fitted index.
struct FigureGradients {
    Slopes Voc{}, Isc{}, Pmax{}, FF{}, efficiency{}, Vmp{}, Imp{};
};

/// The figures' gradients of a lit cell (one diode or two) whose figures are `figures`.
FigureGradients figureGradients(const model::TwoDiodeCell &cell, const model::ExactFigures &figures);

/// The standard uncertainties of the figures of `device` (the fitted cell and second diode, at
/// its conditions, of its cells in series) from `fit`'s covariance, in the figures' own fields
/// and units: Voc, Isc, Pmax, FF, efficiency, Vmp, Imp (Roc and Rsc are not given: NaN); a
/// figure the data do not determine is infinite. None for a dark cell, whose figures are 0.
/// Throws model::DomainError as model::ExactDevice does.
std::optional<model::ExactFigures> figureErrors(const FitResult &fit, const model::DeviceParameters &device);

} // namespace fit
