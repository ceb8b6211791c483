#pragma once
// The light on each cell of the module the page shows, as a share of the module's irradiance
// (1: unshaded, 0: no light), and a cell temperature where a loaded shade file gave one. A click
// steps a cell down through 100, 75, 50, 25 and 0 % and back to 100 %; a drag or a preset lays
// one level over several cells.

#include <optional>
#include <vector>

class ModuleShade {
public:
    /// An unshaded module of `cells` cells.
    explicit ModuleShade(int cells = 0);

    int cells() const { return static_cast<int>(m_cells.size()); }
    /// The light on cell `cell` (0-based) as a share of the module's irradiance.
    double level(int cell) const { return m_cells[static_cast<std::size_t>(cell)].level; }
    /// The cell's own temperature, K; none: the module's.
    std::optional<double> Tcell(int cell) const { return m_cells[static_cast<std::size_t>(cell)].Tcell; }
    /// Whether any cell differs from the module.
    bool isClear() const;

    /// Sets a cell's light.
    void setLevel(int cell, double level);
    /// Sets a cell's own temperature (none: the module's).
    void setTcell(int cell, std::optional<double> Tcell);
    /// Lays one level over the cells.
    void cover(const std::vector<int> &cells, double level);
    /// The next step below the cell's light (100, 75, 50, 25, 0 %), and 100 % after 0 %.
    void step(int cell);
    /// Every cell unshaded, at the module's temperature.
    void clear();

    bool operator==(const ModuleShade &) const = default;

private:
    struct Cell {
        double level = 1;
        std::optional<double> Tcell;
        bool operator==(const Cell &) const = default;
    };
    std::vector<Cell> m_cells;
};
