#pragma once
// What `mirelka-cli study --png` draws of a grid study: the seven figures against the first
// varied parameter, one line per value of the second, the further varied parameters held at
// their first values (the title says so). Only those rows are kept as the study goes.

#include "plot/studyplot.h"
#include "study/cellgrid.h"
#include "study/studyrow.h"

#include <cstdint>

namespace cli {

class StudyPlotRows {
public:
    /// The most cells one study plot keeps (first times second varied parameter's count).
    static constexpr std::uint64_t maximumCells = 1'000'000;

    /// Prepares the plot of `grid` (at least one range); throws CliError (usage) above maximumCells.
    StudyPlotRows(study::CellGrid grid, study::StudyMode mode);

    /// Takes the study's next row (rows come in grid order).
    void add(const study::StudyRow &row);
    /// The plot of the rows taken so far.
    const plot::StudyPlotData &data() const { return m_data; }

private:
    study::CellGrid m_grid;
    std::uint64_t m_next = 0;   ///< grid index of the next row
    std::uint64_t m_stride = 1; ///< cells per step of the second (or first) range
    plot::StudyPlotData m_data;
};

} // namespace cli
