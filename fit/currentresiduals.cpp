#include "fit/currentresiduals.h"

#include "fit/currentslopes.h"
#include "model/exactcell.h"

#include <cmath>

namespace fit {

CurrentResiduals::CurrentResiduals(const ParameterSet &set, const double *V, const double *I,
                                   std::size_t count, double scale, const std::atomic<bool> &cancelled)
    : m_set(set)
    , m_V(V)
    , m_I(I)
    , m_scale(scale)
    , m_cancelled(cancelled)
{
    set_num_residuals(static_cast<int>(count));
    mutable_parameter_block_sizes()->push_back(static_cast<int>(set.freeCount()));
}

bool CurrentResiduals::Evaluate(double const *const *parameters, double *residuals, double **jacobians) const
{
    // A failed evaluation makes the solver shrink its step; a cancelled fit fails them all.
    if (m_cancelled.load(std::memory_order_relaxed))
        return false;
    const std::size_t count = static_cast<std::size_t>(num_residuals());
    const std::size_t free = m_set.freeCount();
    double *jacobian = jacobians ? jacobians[0] : nullptr;
    try {
        const model::ExactCell cell(m_set.cell(parameters[0]));
        const CurrentSlopes slopes(cell);
        std::array<double, fittedCount> d;
        for (std::size_t i = 0; i < count; ++i) {
            const double I = slopes(m_V[i], d);
            residuals[i] = (I - m_I[i]) / m_scale;
            if (!std::isfinite(residuals[i]))
                return false;
            if (!jacobian)
                continue;
            for (std::size_t j = 0; j < free; ++j) {
                const double v = d[m_set.fittedOf(j)] / m_scale;
                if (!std::isfinite(v))
                    return false;
                jacobian[i * free + j] = v;
            }
        }
    } catch (const model::DomainError &) {
        return false;
    }
    return true;
}

} // namespace fit
