#pragma once
// Every combination of the varied parameters on top of a base cell, the last range changing
// fastest. Cells are made from their index when asked for, never stored.

#include "model/cellparameters.h"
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
    CellGrid(const model::CellParameters &base, std::vector<VaryRange> ranges, const model::SecondDiode &second = {});

    /// The number of cells: the product of the counts (1 without ranges).
    std::uint64_t size() const { return m_size; }
    /// The cell at `index` (< size()).
    model::CellParameters cell(std::uint64_t index) const;
    /// The cell at `index` and its second diode.
    model::CellParameters cell(std::uint64_t index, model::SecondDiode &second) const;
    /// Whether a range varies the second diode or the base has one.
    bool hasSecondDiode() const;
    /// The varied parameters in the order given.
    const std::vector<VaryRange> &ranges() const { return m_ranges; }

private:
    model::CellParameters m_base;
    model::SecondDiode m_second;
    std::vector<VaryRange> m_ranges;
    std::uint64_t m_size = 1;
};

/// The grid's cells in index order (from a copy of the grid: it is small).
class GridCells : public CellSource {
public:
    explicit GridCells(CellGrid grid) : m_grid(std::move(grid)) {}

    std::uint64_t size() const override { return m_grid.size(); }
    using CellSource::next;
    bool next(model::CellParameters &cell, model::SecondDiode &second) override;
    bool hasSecondDiode() const override { return m_grid.hasSecondDiode(); }

private:
    CellGrid m_grid;
    std::uint64_t m_next = 0;
};

} // namespace study
