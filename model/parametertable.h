#pragma once

#include "model/cellparameters.h"
#include "model/device.h"

#include <array>

namespace model {

/// One of the seven cell parameters as every front end names, reads and explains it.
struct ParameterField {
    const char *name;              ///< option and column name: "S", "Jo", ...
    double CellParameters::*value; ///< where it lives
    const char *unit;              ///< "" when it has none
    const char *defaultText;       ///< the window's initial text, read like typed text
    const char *description;       ///< a few words for help texts
};

/// The seven parameters in reading order (the order of the window's fields and of the CLI).
inline constexpr std::array<ParameterField, 7> parameterFields{{
    {"S", &CellParameters::S, "cm^2", defaultText::S, "cell area"},
    {"Jo", &CellParameters::Jo, "A/cm^2", defaultText::Jo, "saturation current density"},
    {"Jph", &CellParameters::Jph, "A/cm^2", defaultText::Jph, "photocurrent density"},
    {"Rs", &CellParameters::Rs, "Ω", defaultText::Rs, "series resistance"},
    {"Rsh", &CellParameters::Rsh, "Ω", defaultText::Rsh, "shunt resistance"},
    {"n", &CellParameters::n, "", defaultText::n, "diode ideality factor"},
    {"T", &CellParameters::T, "K", defaultText::T, "cell temperature"},
}};

/// A parameter of the second diode, named and explained as the cell's are.
struct SecondDiodeField {
    const char *name;           ///< option and column name: "Jo2", "n2"
    double SecondDiode::*value; ///< where it lives
    const char *unit;           ///< "" when it has none
    const char *defaultText;    ///< its value without a second diode
    const char *description;    ///< a few words for help texts
};

/// The second diode's two parameters (the two-diode model; absent while Jo2 is 0).
inline constexpr std::array<SecondDiodeField, 2> secondDiodeFields{{
    {"Jo2", &SecondDiode::Jo2, "A/cm^2", defaultText::Jo2, "second diode's saturation current density"},
    {"n2", &SecondDiode::n2, "", defaultText::n2, "second diode's ideality factor"},
}};

} // namespace model
