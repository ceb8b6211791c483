#pragma once
// The conditions matrix as a CSV table and as one JSON object, numbers as their shortest
// round-trip text.

#include "model/conditions.h"
#include "report/jsontext.h"

#include <string>

namespace report {

/// "G,Tcell,Voc,Isc,Pmax,FF,Eff,Vmp,Imp" and one row per condition (an empty FF for a dark device).
std::string matrixTable(const model::ConditionsMatrix &matrix);

/// {"rows":[{"G":…,"Tcell":…,"Voc":…,…},…] with the table's columns, and the temperature
/// coefficients "alpha_Isc", "beta_Voc", "gamma_Pmax" (relative) and "alpha_Isc_abs",
/// "beta_Voc_abs", "gamma_Pmax_abs"}.
Json matrixJson(const model::ConditionsMatrix &matrix);

} // namespace report
