#include "study/cellgrid.h"

#include "model/parametertable.h"

#include <string>

namespace study {

CellGrid::CellGrid(const model::CellParameters &base, std::vector<VaryRange> ranges)
    : m_base(base)
    , m_ranges(std::move(ranges))
{
    for (std::size_t i = 0; i < m_ranges.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (m_ranges[i].parameter == m_ranges[j].parameter)
                throw StudyRefusal(std::string(model::parameterFields[m_ranges[i].parameter].name) +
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
    model::CellParameters p = m_base;
    for (auto range = m_ranges.rbegin(); range != m_ranges.rend(); ++range) {
        p.*model::parameterFields[range->parameter].value = range->value(index % range->count);
        index /= range->count;
    }
    return p;
}

bool GridCells::next(model::CellParameters &cell)
{
    if (m_next >= m_grid.size())
        return false;
    cell = m_grid.cell(m_next++);
    return true;
}

} // namespace study
