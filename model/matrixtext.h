#pragma once
// The conditions matrix as text: CSV rows for tables, or one JSON object that adds the
// temperature coefficients. Numbers are their shortest round-trip text.

#include "model/conditions.h"

#include <string>

namespace model {

/// "G,Tcell,Voc,Isc,Pmax,FF,Eff,Vmp,Imp" and one row per condition (an empty FF for a dark device).
std::string matrixTable(const ConditionsMatrix &matrix);

/// {"rows":[{"G":…,"Tcell":…,"Voc":…,…},…],"alpha_Isc":…,"beta_Voc":…,"gamma_Pmax":…,
/// "alpha_Isc_abs":…,"beta_Voc_abs":…,"gamma_Pmax_abs":…} and a line end (FF null for a dark device).
std::string matrixJson(const ConditionsMatrix &matrix);

} // namespace model
