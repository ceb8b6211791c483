/*
 * Sorts the rows of a grid study into the lines of a plot: the first range gives x, the second one
 * line per value, and further ranges are held at their first value. The constructor lays out lines
 * and title; add() then finds a row's place just by counting calls, so it needs every row, in grid
 * order.
 */
#include "cli/studyplotrows.h"

#include "cli/clierror.h"
#include "model/parametertable.h"
#include "platform/numbertext.h"
#include "study/parametername.h"

namespace cli {

namespace {

plot::StudyParameter parameterOf(const study::VaryRange &range)
{
    return {QString::fromUtf8(study::parameterName(range.parameter)),
            QString::fromUtf8(study::parameterUnit(range.parameter)), range.logarithmic};
}

} // namespace

StudyPlotRows::StudyPlotRows(study::CellGrid grid, study::StudyMode mode)
    : m_grid(std::move(grid))
{
    const std::vector<study::VaryRange> &ranges = m_grid.ranges();
    const std::uint64_t lines = ranges.size() > 1 ? ranges[1].count : 1;
    if (ranges[0].count * lines > maximumCells)
        throw CliError("--png draws at most " + std::to_string(maximumCells) +
                           " cells (the first varied parameter's values times the second's)",
                       ExitStatus::Usage);
    m_data.x = parameterOf(ranges[0]);
    if (ranges.size() > 1)
        m_data.family = parameterOf(ranges[1]);
    m_data.lines.resize(lines);
    // With a single range there is one line, its value 0 and no family set.
    for (std::uint64_t l = 0; l < lines; ++l)
        m_data.lines[l].value = ranges.size() > 1 ? ranges[1].value(l) : 0;

    std::string title = mode == study::StudyMode::Exact ? "Exact mode" : "Grid search";
    for (std::size_t r = 2; r < ranges.size(); ++r) {
        const char *unit = study::parameterUnit(ranges[r].parameter);
        title += std::string(", ") + study::parameterName(ranges[r].parameter) + " = " +
                 fp::shortestText(ranges[r].from) + (*unit ? std::string(" ") + unit : std::string());
        // The last range changes fastest, so this product is the distance between two cells that
        // are drawn.
        m_stride *= ranges[r].count;
    }
    m_data.title = QString::fromStdString(title);
}

void StudyPlotRows::add(const study::StudyRow &row)
{
    const std::uint64_t index = m_next++;
    if (index % m_stride != 0)
        return; // a further varied parameter is past its first value
    const std::uint64_t lines = m_data.lines.size();
    // With counts 3, 2 and 4 and a stride of 4, row 12 gives 12 / 4 % 2 = 1: the second line.
    plot::StudyLine &line = m_data.lines[index / m_stride % lines];
    line.x.push_back(study::parameterValue(row.device, m_grid.ranges()[0].parameter));
    line.figures.push_back(row.figures);
}

} // namespace cli
