#pragma once
// The swept points as a table of text, the same bytes for `mirelka-cli --points` and the
// window's saves and copies.

#include "model/cellparameters.h"

#include <string>
#include <vector>

namespace model {

/// The header and one row per point, "V,I,converged" with `delimiter` between the columns and
/// numbers as their shortest round-trip text.
std::string pointsTable(const std::vector<SweepPoint> &points, char delimiter = ',');

} // namespace model
