#pragma once
// What `mirelka-cli datasheet` prints: the cell's five parameters with S and T as `fit` prints
// them, alpha, the module's figures at 1000 W/m² and 298.15 K, the notes on how the device was
// found and the command line that reproduces it; or one JSON object with the same.

#include "cli/jsontext.h"
#include "fit/datasheet.h"

#include <string>
#include <vector>

namespace cli {

/// One datasheet's device and what was given for it.
struct DatasheetReport {
    const fit::Datasheet &sheet;
    const fit::DatasheetDevice &found;
    fit::IdealityBounds bounds;
};

/// The notes: what was taken by default and how near the Voc coefficient came, each a sentence
/// without its full stop.
std::vector<std::string> datasheetNotes(const DatasheetReport &report);

/// "mirelka-cli --exact --S … --Jo … --cells N --alpha … --Eg … --dEgdT …": the device exactly.
std::string reproducingCommand(const model::DeviceParameters &device);

/// The text report.
std::string datasheetText(const DatasheetReport &report);

/// {"S","Jo","Jph","Rs","Rsh","n","T","cells","alpha","Eg","dEgdT","beta_Voc","figures","notes","command"}.
Json datasheetJson(const DatasheetReport &report);

} // namespace cli
