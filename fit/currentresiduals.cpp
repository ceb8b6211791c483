#include "fit/currentresiduals.h"

#include <cmath>

namespace fit {

TranslatedSlopes::TranslatedSlopes(const model::CellParameters &reference, const model::SecondDiode &second,
                                   const std::vector<model::DeviceParameters> *devices)
    : m_devices(devices)
{
    m_reference.cell = reference;
    m_reference.second = second;
}

const CurrentSlopes &TranslatedSlopes::of(std::size_t curve)
{
    if (curve != m_curve) {
        m_slopes.reset();
        if (m_devices) {
            model::DeviceParameters d = (*m_devices)[curve];
            d.cell = m_reference.cell;
            d.second = m_reference.second;
            m_device.emplace(d);
            m_slopes.emplace(m_device->cell());
        } else {
            m_cell.emplace(m_reference.cell, m_reference.second);
            m_slopes.emplace(*m_cell);
        }
        m_curve = curve;
    }
    return *m_slopes;
}

CurrentResiduals::CurrentResiduals(const ParameterSet &set, const double *V, const double *I, std::size_t count,
                                   ResidualForm form, const std::atomic<bool> &cancelled,
                                   std::optional<PointConditions> conditions)
    : m_set(set)
    , m_V(V)
    , m_I(I)
    , m_form(form)
    , m_cancelled(cancelled)
    , m_conditions(conditions)
{
    set_num_residuals(static_cast<int>(count));
    mutable_parameter_block_sizes()->push_back(static_cast<int>(set.freeCount()));
}

bool CurrentResiduals::Evaluate(double const *const *parameters, double *residuals, double **jacobians) const
{
    if (m_cancelled.load(std::memory_order_relaxed))
        return false;
    const std::size_t count = static_cast<std::size_t>(num_residuals());
    const std::size_t free = m_set.freeCount();
    double *jacobian = jacobians ? jacobians[0] : nullptr;
    try {
        TranslatedSlopes slopes(m_set.cell(parameters[0]), m_set.second(parameters[0]),
                                m_conditions ? &m_conditions->devices : nullptr);
        Slopes d;
        for (std::size_t i = 0; i < count; ++i) {
            const double I = slopes.of(m_conditions ? m_conditions->curveOf[i] : 0)(m_V[i], d);
            residuals[i] = m_form.residual(I, m_I[i]);
            if (!std::isfinite(residuals[i]))
                return false;
            if (!jacobian)
                continue;
            m_set.toCoordinates(parameters[0], d);
            const double slope = m_form.slope(I);
            for (std::size_t j = 0; j < free; ++j) {
                const double v = m_form.derivative(d[m_set.fittedOf(j)], slope);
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
