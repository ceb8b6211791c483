#pragma once
// A device of unlike cells as `mirelka-cli module` reports it: its seven figures, then a line
// per local maximum of power, per bypass diode conducting at the global maximum and for the
// hottest cell at the global maximum and at short circuit; or one JSON object; and the
// hot-spot table of every cell's operating point.

#include "circuit/array.h"
#include "cli/jsontext.h"

#include <string>
#include <vector>

namespace cli {

/// The figures and the lines that follow them.
std::string moduleText(const circuit::ArraySolution &solution);

/// Voc, Isc, Pmax, FF, Eff, Roc, Rsc, Vmp, Imp, "maxima" ([{V, I, P}] in rising V), "bypass"
/// ([{string, module, substring, on_at, conducting}], on_at null when the diode does not
/// conduct between 0 A and its string's short-circuit current) and "hottest" ({"maximum": …,
/// "short_circuit": …}, each {string, module, cell, V, I, P} or null).
Json moduleJson(const circuit::ArraySolution &solution);

/// The header line of the hot-spot table: "string,module,cell,G,Tcell,V,I,P".
std::string operatingTableHeader();

/// One row per cell, numbers as their shortest round-trip text.
std::string operatingTableRows(const std::vector<circuit::CellOperatingPoint> &cells);

} // namespace cli
