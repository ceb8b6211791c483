#pragma once

#include "model/cellparameters.h"

#include <array>

namespace model {

/// One figure as the front ends show it: its name, where it lives, its decimals and unit.
struct FigureField {
    const char *name;
    double CurveFigures::*value;
    int decimals;
    const char *unit;
};

/// The seven figures in display order, with the decimals of their text patterns.
inline constexpr std::array<FigureField, 7> figureFields{{
    {"Voc", &CurveFigures::Voc, 8, "V"},
    {"Isc", &CurveFigures::Isc, 8, "A"},
    {"Pmax", &CurveFigures::Pmax, 8, "W"},
    {"FF", &CurveFigures::FF, 9, ""},
    {"Eff", &CurveFigures::efficiency, 9, "%"},
    {"Roc", &CurveFigures::Roc, 9, "Ω"},
    {"Rsc", &CurveFigures::Rsc, 9, "Ω"},
}};

} // namespace model
