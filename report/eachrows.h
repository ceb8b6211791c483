#pragma once
// The table `mirelka-cli fit --each` writes, a row per curve of a manifest (fit/fiteach.h):
// the row's file and conditions, the fitted parameters, the fit's RMSE, the rating figures and
// the message of a curve that could not be fitted.

#include "fit/fiteach.h"

#include <string>

namespace report {

/// "file,G,T,Jo,Jph,Rs,Rsh,n,rmse,max_residual,Voc,Isc,Pmax,FF,Eff,error" with its line end.
std::string eachHeader();

/// One CSV row with its line end: numbers as their shortest round-trip text, empty where the
/// fit failed (or FF, for a dark curve).
std::string eachRowText(const fit::EachRow &row);

} // namespace report
