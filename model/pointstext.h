#pragma once
// The swept points as a table of text, the same bytes for `mirelka-cli --points` and the
// window's saves and copies; an exact curve's points likewise, without the converged column
// (every exact point is a solution).

#include "model/cellparameters.h"
#include "model/exactcell.h"

#include <string>
#include <vector>

namespace model {

/// The header and one row per point, "V,I,converged" with `delimiter` between the columns and
/// numbers as their shortest round-trip text.
std::string pointsTable(const std::vector<SweepPoint> &points, char delimiter = ',');

/// The header line of an exact curve's table, "V,I" with `delimiter`.
std::string curveTableHeader(char delimiter = ',');

/// One row per point of an exact curve, "V,I" with numbers as their shortest round-trip text.
std::string curveTableRows(const std::vector<CurvePoint> &points, char delimiter = ',');

} // namespace model
