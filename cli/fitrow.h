#pragma once
// One curve of a fleet as one CSV row: the file, its irradiance and temperature, the fitted
// parameters, the fit's residuals and the fitted cell's figures, or the message that stopped it.
// The rows are the same wherever the fleet is fitted (here, or on a cluster from Python).

#include <string>

namespace cli {

/// "file,G,T,Jo,Jph,Rs,Rsh,n,rmse,max_residual,Voc,Isc,Pmax,FF,Eff,error" and a line end.
std::string fitRowHeader();

/// The row of the curve read from `path`, fitted at temperature T (K) with area S (cm^2); `name`
/// stands for the file in the row, G (W/m^2) is carried along. Numbers are their shortest
/// round-trip text, a figure that is not finite is empty; a file that cannot be read or fitted
/// keeps its row with empty numbers and its message in `error`. Ends with a line end.
std::string fitRow(const std::string &path, const std::string &name, double G, double T, double S);

} // namespace cli
