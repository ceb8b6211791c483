#pragma once
// What `mirelka-cli curve` and `translate` print of a measured curve's own figures (see
// fit/measuredfigures.h): lines "Pmax  302.4989555  W   ± 0.052  (9 points)", JSON members, or
// CSV columns with each figure's uncertainty and points.

#include "cli/jsontext.h"
#include "fit/measuredfigures.h"

#include <string>

namespace cli {

/// Eight lines Isc, Voc, Pmax, Vmp, Imp, FF, Rsc, Roc: the name, the value (10 significant digits),
/// the unit, "± u" (2 significant digits) and the points of the local fit; "-" for a missing figure.
std::string measuredFiguresText(const fit::MeasuredFigures &figures);

/// Adds "figures", "figures_err" and "figures_points", each an object keyed Isc … Roc (null for a
/// missing figure).
void addMeasuredFiguresJson(Json &json, const fit::MeasuredFigures &figures);

/// "Isc,Isc_err,Isc_points,Voc,…,Roc_points": the CSV columns of measuredFiguresCsv.
std::string measuredFiguresCsvHeader();

/// The figures as measuredFiguresCsvHeader names them, shortest round-trip numbers, empty for a missing figure.
std::string measuredFiguresCsv(const fit::MeasuredFigures &figures);

/// As many empty columns as measuredFiguresCsv writes, for a row without figures.
std::string emptyMeasuredFiguresCsv();

} // namespace cli
