#pragma once
// Where the general fit starts: two-diode cells made from a one-diode fit of a lit curve, and
// cells read off a dark curve's own shape (the shunt at low voltage, the exponential regions
// of the two diodes, the series resistance's roll-off at high current).

#include "fit/parameterset.h"
#include "model/cellparameters.h"
#include "model/device.h"

#include <vector>

namespace fit {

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
