#pragma once
// The operating conditions and the temperature model as every front end names, reads and
// explains them, beside the seven cell parameters of parametertable.h.

#include "model/device.h"

#include <array>
#include <optional>
#include <string>

namespace model {

/// The most cells in series a device may have.
inline constexpr int maximumCells = 1'000'000;
/// How a cell count must be, for messages: "cells must be ...".
inline constexpr const char *cellsRule = "be a whole number from 1 to 1000000";

/// One condition or temperature-model value.
struct ConditionField {
    const char *name;                        ///< option and column name: "G", "Tcell", ...
    const char *unit;                        ///< "" when it has none
    const char *defaultText;                 ///< the default, read like typed text; "T": the cell's temperature
    const char *description;                 ///< a few words for help texts
    double (*get)(const DeviceParameters &); ///< its value in a device (Tcell: the cell's T when none)
    void (*set)(DeviceParameters &, double); ///< stores a value (cells: a whole number already checked)
};

/// The conditions first (G, Tcell, cells), then the temperature model (Eg, dEgdT, alpha).
inline constexpr std::array<ConditionField, 6> conditionFields{{
    {"G", "W/m^2", defaultText::G, "irradiance", [](const DeviceParameters &d) { return d.conditions.G; },
     [](DeviceParameters &d, double v) { d.conditions.G = v; }},
    {"Tcell", "K", "T", "cell temperature",
     [](const DeviceParameters &d) { return d.conditions.Tcell.value_or(d.cell.T); },
     [](DeviceParameters &d, double v) { d.conditions.Tcell = v; }},
    {"cells", "", defaultText::cells, "identical cells in series",
     [](const DeviceParameters &d) { return static_cast<double>(d.conditions.cells); },
     [](DeviceParameters &d, double v) { d.conditions.cells = static_cast<int>(v); }},
    {"Eg", "eV", defaultText::Eg, "band gap at T", [](const DeviceParameters &d) { return d.temperature.Eg; },
     [](DeviceParameters &d, double v) { d.temperature.Eg = v; }},
    {"dEgdT", "1/K", defaultText::dEgdT, "band gap's relative change per kelvin",
     [](const DeviceParameters &d) { return d.temperature.dEgdT; },
     [](DeviceParameters &d, double v) { d.temperature.dEgdT = v; }},
    {"alpha", "1/K", defaultText::alpha, "Jph's relative change per kelvin",
     [](const DeviceParameters &d) { return d.temperature.alpha; },
     [](DeviceParameters &d, double v) { d.temperature.alpha = v; }},
}};

/// The texts of conditionFields as given, in its order; none: the default.
using ConditionTexts = std::array<std::optional<std::string>, conditionFields.size()>;

/// The values of conditionFields, in its order; none: the default.
using ConditionValues = std::array<std::optional<double>, conditionFields.size()>;

/// The cell with the given conditions and temperature model, checked: a value outside its
/// domain throws DomainError naming the field.
DeviceParameters deviceAt(const CellParameters &cell, const ConditionValues &values);

/// Whether any of the texts was given.
bool anyConditionGiven(const ConditionTexts &texts);

/// Stores `value` as `field` of `device`; throws DomainError for a cell count that is not a
/// whole number from 1 to maximumCells (the other values are checked by checkConditions).
void setCondition(DeviceParameters &device, const ConditionField &field, double value);

} // namespace model
