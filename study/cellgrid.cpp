#include "study/cellgrid.h"

#include "study/parametername.h"

#include <string>

namespace study {

CellGrid::CellGrid(const model::CellParameters &base, std::vector<VaryRange> ranges, const model::SecondDiode &second)
    : m_base(base)
    , m_second(second)
    , m_ranges(std::move(ranges))
{
    for (std::size_t i = 0; i < m_ranges.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (m_ranges[i].parameter == m_ranges[j].parameter)
                throw StudyRefusal(std::string(parameterName(m_ranges[i].parameter)) +
                                   " is varied more than once");
        }
        // Both factors are at most maximumCells here, so the product cannot wrap.
        if (m_ranges[i].count > maximumCells || m_size * m_ranges[i].count > maximumCells)
            throw StudyRefusal("the study would have more than " + std::to_string(maximumCells) + " cells");
        m_size *= m_ranges[i].count;
    }
}

model::CellParameters CellGrid::cell(std::uint64_t index) const
{
    model::SecondDiode second;
    return cell(index, second);
}

model::CellParameters CellGrid::cell(std::uint64_t index, model::SecondDiode &second) const
{
    model::CellParameters p = m_base;
    second = m_second;
    for (auto range = m_ranges.rbegin(); range != m_ranges.rend(); ++range) {
        parameterValue(p, second, range->parameter) = range->value(index % range->count);
        index /= range->count;
    }
    return p;
}

bool CellGrid::hasSecondDiode() const
{
    if (m_second.Jo2 != 0)
        return true;
    for (const VaryRange &range : m_ranges)
        if (isSecondDiodeParameter(range.parameter))
            return true;
    return false;
}

bool GridCells::next(model::CellParameters &cell, model::SecondDiode &second)
{
    if (m_next >= m_grid.size())
        return false;
    cell = m_grid.cell(m_next++, second);
    return true;
}

} // namespace study
