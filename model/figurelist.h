#pragma once

#include "model/cellparameters.h"
#include "model/exactcell.h"

#include <array>
#include <cstddef>
#include <optional>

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

/// How many of figureFields a rating lists, from the first: Voc, Isc, Pmax, FF, Eff (a fleet's
/// rows; the conditions matrix, with the maximum power point).
inline constexpr std::size_t ratingFigureCount = 5;

/// The maximum power point of an exact solution, as its figures list it after the seven.
struct PowerPointField {
    const char *name;
    double ExactFigures::*value;
    const char *unit;
};

inline constexpr std::array<PowerPointField, 2> powerPointFields{{
    {"Vmp", &ExactFigures::Vmp, "V"},
    {"Imp", &ExactFigures::Imp, "A"},
}};

/// A figure of figureFields in an exact solution; none for a dark cell's FF.
inline std::optional<double> exactFigure(const ExactFigures &figures, const FigureField &field)
{
    if (field.value == &CurveFigures::FF)
        return figures.FF;
    return asCurveFigures(figures).*field.value;
}

} // namespace model
