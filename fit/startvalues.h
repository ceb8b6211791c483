#pragma once
// Where a fit starts: what the measured curve itself shows of its cell (short-circuit
// current, open-circuit voltage, the slopes near both, the knee), turned into a few complete
// cells, one per guess of the ideality factor.

#include "fit/parameterset.h"
#include "model/cellparameters.h"

#include <vector>

namespace fit {

/// What a measured curve shows, with the current in the generated sign (positive while the
/// cell delivers power).
struct CurveTraits {
    double Isc = 0; ///< current at 0 V (interpolated, or at the point nearest 0 V), A
    double Voc = 0; ///< voltage of zero current (interpolated, or extrapolated), V
    double Rsh = 0; ///< -dV/dI of the points below half of Voc, ohm
    double Roc = 0; ///< -dV/dI of the three points nearest Voc, ohm
    double Vmp = 0; ///< voltage of the measured point of largest power, V
    double Imp = 0; ///< current there, A
};

/// The traits of points sorted by voltage; `generated` holds the currents in the generated sign.
CurveTraits curveTraits(const std::vector<double> &V, const std::vector<double> &generated);

/// Starting cells for a fit, each consistent with the traits for one ideality guess; held
/// parameters keep their values (a held n leaves one start).
std::vector<model::CellParameters> startingCells(const CurveTraits &traits, const ParameterSet &set);

} // namespace fit
