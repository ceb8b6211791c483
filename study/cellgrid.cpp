/*
 * Numbers the combinations of the varied parameters from 0 to size() - 1 and builds a device from
 * its number alone. The constructor multiplies the range counts into m_size, device() splits an
 * index into one position per range, and GridCells walks the indices in order.
 */
#include "study/cellgrid.h"

#include "study/parametername.h"

#include <string>

namespace study {

CellGrid::CellGrid(const model::CellParameters &base, std::vector<VaryRange> ranges)
    : CellGrid(model::DeviceParameters{base, {}, {}, {}}, std::move(ranges))
{
}

CellGrid::CellGrid(const model::DeviceParameters &base, std::vector<VaryRange> ranges)
    : m_base(base)
    , m_ranges(std::move(ranges))
{
    for (std::size_t i = 0; i < m_ranges.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (m_ranges[i].parameter == m_ranges[j].parameter)
                throw StudyRefusal(std::string(parameterName(m_ranges[i].parameter)) + " is varied more than once");
        }
        // Both factors are at most maximumCells here, so the product cannot wrap.
        if (m_ranges[i].count > maximumCells || m_size * m_ranges[i].count > maximumCells)
            throw StudyRefusal("the study would have more than " + std::to_string(maximumCells) + " cells");
        m_size *= m_ranges[i].count;
    }
}

model::DeviceParameters CellGrid::device(std::uint64_t index) const
{
    model::DeviceParameters d = m_base;
    // The index is read as a number whose digits are the range positions, the last range lowest.
    // With counts 2 and 3, index 4 gives 4 % 3 = 1 for the last range, then 4 / 3 = 1 and 1 % 2 =
    // 1 for the first.
    for (auto range = m_ranges.rbegin(); range != m_ranges.rend(); ++range) {
        setParameter(d, range->parameter, range->value(index % range->count));
        index /= range->count;
    }
    return d;
}

bool CellGrid::hasSecondDiode() const
{
    if (m_base.second.Jo2 != 0)
        return true;
    // Varying Jo2 or n2 is enough, whatever values the range holds.
    for (const VaryRange &range : m_ranges)
        if (isSecondDiodeParameter(range.parameter))
            return true;
    return false;
}

bool GridCells::next(model::DeviceParameters &device)
{
    if (m_next >= m_grid.size())
        return false;
    device = m_grid.device(m_next++);
    return true;
}

} // namespace study
