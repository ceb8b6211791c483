/*
 * Returns infinity on each overflow but reports only the first.
 */
#include "platform/limitedexp.h"

#include <limits>
#include <utility>

namespace fp {

LimitedExp::LimitedExp(std::function<void()> overflowReport)
    : m_report(std::move(overflowReport))
{
}

double LimitedExp::overflow()
{
    if (!m_reported) {
        // Set before the call, so a hook that overflows again cannot recurse.
        m_reported = true;
        if (m_report)
            m_report();
    }
    return std::numeric_limits<double>::infinity();
}

} // namespace fp
