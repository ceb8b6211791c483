#pragma once
// Every combination of the varied parameters on top of a base cell, the last range changing
// fastest. Cells are made from their index when asked for, never stored.

#include "model/cellparameters.h"
#include "model/device.h"
#include "study/cellsource.h"
#include "study/varyrange.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace study {

/// The cells of a parameter grid.
class CellGrid {
public:
    /// Refuses (StudyRefusal) a parameter varied twice and more than maximumCells cells.
    CellGrid(const model::DeviceParameters &base, std::vector<VaryRange> ranges);
    /// The grid of a plain cell's parameters.
    CellGrid(const model::CellParameters &base, std::vector<VaryRange> ranges);

    /// The number of cells: the product of the counts (1 without ranges).
    std::uint64_t size() const { return m_size; }
    /// The device at `index` (< size()).
    model::DeviceParameters device(std::uint64_t index) const;
    /// The cell of the device at `index` (< size()).
    model::CellParameters cell(std::uint64_t index) const { return device(index).cell; }
    /// Whether a range varies the second diode or the base has one.
    bool hasSecondDiode() const;
    /// The varied parameters in the order given.
    const std::vector<VaryRange> &ranges() const { return m_ranges; }

private:
    model::DeviceParameters m_base;
    std::vector<VaryRange> m_ranges;
    std::uint64_t m_size = 1;
};

/// The grid's cells in index order (from a copy of the grid: it is small).
class GridCells : public CellSource {
public:
    explicit GridCells(CellGrid grid)
        : m_grid(std::move(grid))
    {
    }

    std::uint64_t size() const override { return m_grid.size(); }
    bool next(model::DeviceParameters &device) override;
    bool hasSecondDiode() const override { return m_grid.hasSecondDiode(); }

private:
    CellGrid m_grid;
    std::uint64_t m_next = 0;
};

} // namespace study
