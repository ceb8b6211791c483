#include "fit/currentresiduals.h"

#include "model/conditions.h"

#include <cmath>

namespace fit {

TranslatedSlopes::TranslatedSlopes(const model::CellParameters &reference,
                                   const std::vector<model::DeviceParameters> *devices)
    : m_devices(devices)
    , m_reference(reference)
{
}

const CurrentSlopes &TranslatedSlopes::of(std::size_t curve)
{
    if (curve != m_curve) {
        m_slopes.reset();
        if (m_devices) {
            model::DeviceParameters d = (*m_devices)[curve];
            d.cell = m_reference;
            m_cell.emplace(model::operatingCell(d));
        } else {
            m_cell.emplace(m_reference);
        }
        m_slopes.emplace(*m_cell);
        m_curve = curve;
    }
    return *m_slopes;
}

CurrentResiduals::CurrentResiduals(const ParameterSet &set, const double *V, const double *I,
                                   std::size_t count, double scale, const std::atomic<bool> &cancelled,
                                   std::optional<PointConditions> conditions)
    : RunResiduals(set, V, I, count, cancelled)
    , m_scale(scale)
    , m_conditions(conditions)
{
}

bool CurrentResiduals::Evaluate(double const *const *parameters, double *residuals, double **jacobians) const
{
    if (cancelled())
        return false;
    const std::size_t count = static_cast<std::size_t>(num_residuals());
    const std::size_t free = m_set.freeCount();
    double *jacobian = jacobians ? jacobians[0] : nullptr;
    try {
        TranslatedSlopes slopes(m_set.cell(parameters[0]), m_conditions ? &m_conditions->devices : nullptr);
        std::array<double, oneDiodeCount> d;
        for (std::size_t i = 0; i < count; ++i) {
            const double I = slopes.of(m_conditions ? m_conditions->curveOf[i] : 0)(m_V[i], d);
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
