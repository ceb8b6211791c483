#pragma once
// The conditions matrix as a CSV table, numbers as their shortest round-trip text.

#include "model/conditions.h"

#include <string>

namespace report {

/// "G,Tcell,Voc,Isc,Pmax,FF,Eff,Vmp,Imp" and one row per condition (an empty FF for a dark device).
std::string matrixTable(const model::ConditionsMatrix &matrix);

} // namespace report
