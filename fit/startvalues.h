#pragma once
// Where a fit starts: what the measured curve itself shows of its cell (short-circuit
// current, open-circuit voltage, the slopes near both, the knee), turned into a few complete
// cells, one per guess of the ideality factor; two-diode cells made from a one-diode fit of a
// lit curve; and cells read off a dark curve's own shape (the shunt at low voltage, the
// exponential regions of the two diodes, the series resistance's roll-off at high current).

#include "fit/fitsolver.h"
#include "fit/parameterset.h"
#include "model/cellparameters.h"
#include "model/device.h"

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

/// The points sorted by voltage.
Points sortedByVoltage(const Points &points);

/// The traits of a sample (any order, current in the model's sign).
CurveTraits traitsOf(const Points &sample);

/// Starting cells for a fit, each consistent with the traits for one ideality guess; held
/// parameters keep their values (a held n leaves one start).
std::vector<model::CellParameters> startingCells(const CurveTraits &traits, const ParameterSet &set);

/// A cell and its second diode to start a fit from.
struct StartingDevice {
    model::CellParameters cell;
    model::SecondDiode second;
};

/// Two-diode starts from a one-diode cell: its diode current at junction voltage x shared
/// between two diodes whose ideality factors lie across their bounds (n <= n2).
std::vector<StartingDevice> splitDiode(const model::CellParameters &one, double x, const ParameterSet &set,
                                       const Bounds &bounds);

/// Starts for a dark curve of points sorted by voltage, currents in the model's sign (positive
/// in forward bias), with one or two diodes as the set says.
std::vector<StartingDevice> darkStarts(const std::vector<double> &V, const std::vector<double> &I,
                                       const ParameterSet &set, const Bounds &bounds);

/// The start with held values set and free values moved into their bounds.
StartingDevice withinBounds(StartingDevice start, const ParameterSet &set, const Bounds &bounds);

} // namespace fit
