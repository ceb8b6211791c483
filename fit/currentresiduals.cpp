/*
 * Turns a trial set of fit coordinates into residuals and, when Ceres asks for them, a Jacobian.
 * Each Evaluate builds the reference cell from the coordinates and a local TranslatedSlopes around
 * it, then walks the points in order: the slopes of the point's curve give the current, and
 * ResidualForm turns that into the residual. The cache of translated cells lives for one call
 * only, so evaluations share nothing but data they read.
 */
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

// The returned reference holds until a call with another curve; points grouped by curve cost one
// translation per curve.
const CurrentSlopes &TranslatedSlopes::of(std::size_t curve)
{
    if (curve != m_curve) {
        // CurrentSlopes keeps a pointer to its cell, so it goes before the emplace below replaces
        // that cell.
        m_slopes.reset();
        model::DeviceParameters d = m_devices ? (*m_devices)[curve] : m_reference;
        d.cell = m_reference.cell;
        d.second = m_reference.second;
        // One diode: the closed form's currents straight away.
        if (d.second.Jo2 == 0) {
            m_one.emplace(m_devices ? model::operatingCell(d) : d.cell);
            m_slopes.emplace(*m_one);
        } else if (m_devices) {
            m_device.emplace(d);
            m_slopes.emplace(m_device->cell());
        } else {
            m_cell.emplace(d.cell, d.second);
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
    // Relaxed order is enough, since the flag guards no other data.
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
            const CurrentSlopes &at = slopes.of(m_conditions ? m_conditions->curveOf[i] : 0);
            // A trial step needs the residuals alone.
            const double I = jacobian ? at(m_V[i], d) : at.current(m_V[i]);
            residuals[i] = m_form.residual(I, m_I[i]);
            if (!std::isfinite(residuals[i]))
                return false;
            if (!jacobian)
                continue;
            // Changes d in place from plain logarithms to the solver's coordinates, so it must
            // precede the derivatives below.
            m_set.toCoordinates(parameters[0], d);
            const double slope = m_form.logarithmic ? m_form.slope(I) : 0; // a lit form divides by its scale
            for (std::size_t j = 0; j < free; ++j) {
                const double v = m_form.derivative(d[m_set.fittedOf(j)], slope);
                if (!std::isfinite(v))
                    return false;
                // Ceres expects rows by residual: with 5 free parameters, point 2's slope by
                // parameter 1 lands at 2 * 5 + 1 = 11.
                jacobian[i * free + j] = v;
            }
        }
    } catch (const model::DomainError &) {
        return false;
    }
    return true;
}

} // namespace fit
