/*
 * Keeps one light level and one optional temperature per cell; changing the light leaves a cell's
 * own temperature in place until clear() resets both.
 */
#include "ui/moduleshade.h"

#include <algorithm>
#include <array>

namespace {

// Must stay in descending order: step() takes the first entry smaller than the present level.
constexpr std::array<double, 5> steps{1, 0.75, 0.5, 0.25, 0};

} // namespace

ModuleShade::ModuleShade(int cells)
    : m_cells(static_cast<std::size_t>(std::max(cells, 0)))
{
}

bool ModuleShade::isClear() const
{
    return std::all_of(m_cells.begin(), m_cells.end(), [](const Cell &cell) { return cell == Cell{}; });
}

void ModuleShade::setLevel(int cell, double level)
{
    m_cells[static_cast<std::size_t>(cell)].level = level;
}

void ModuleShade::setTcell(int cell, std::optional<double> Tcell)
{
    m_cells[static_cast<std::size_t>(cell)].Tcell = Tcell;
}

void ModuleShade::cover(const std::vector<int> &cells, double level)
{
    for (const int cell : cells)
        setLevel(cell, level);
}

void ModuleShade::step(int cell)
{
    const double now = level(cell);
    // A level between the steps (from a file) goes to the step below it.
    const auto below = std::find_if(steps.begin(), steps.end(), [now](double s) { return s < now; });
    // From 0.6 this gives 0.5; at 0 no entry is smaller, so the cell returns to full light.
    setLevel(cell, below == steps.end() ? steps.front() : *below);
}

void ModuleShade::clear()
{
    std::fill(m_cells.begin(), m_cells.end(), Cell{});
}
