/*
 * Gives Ceres the model current minus the measured one, both passed through the residual form.
 * Each call builds the cell from the solver's parameters, then takes current and derivatives point
 * by point. Returning false marks the evaluation as failed, on cancellation, a domain error or a
 * non-finite number.
 */
#include "fit/deviceresiduals.h"

#include "fit/deviceslopes.h"
#include "model/twodiodecell.h"

#include <cmath>

namespace fit {

DeviceResiduals::DeviceResiduals(const ParameterSet &set, const double *V, const double *I, std::size_t count,
                                 ResidualForm form, const std::atomic<bool> &cancelled)
    : RunResiduals(set, V, I, count, cancelled)
    , m_form(form)
{
}

bool DeviceResiduals::Evaluate(double const *const *parameters, double *residuals, double **jacobians) const
{
    if (cancelled())
        return false;
    const std::size_t count = static_cast<std::size_t>(num_residuals());
    const std::size_t free = m_set.freeCount();
    double *jacobian = jacobians ? jacobians[0] : nullptr;
    try {
        const model::TwoDiodeCell cell(m_set.cell(parameters[0]), m_set.second(parameters[0]));
        const DeviceSlopes slopes(cell);
        std::array<double, twoDiodeCount> d;
        for (std::size_t i = 0; i < count; ++i) {
            const double I = slopes(m_V[i], d);
            m_set.toCoordinates(parameters[0], d);
            residuals[i] = m_form.of(I) - m_form.of(m_I[i]);
            if (!std::isfinite(residuals[i]))
                return false;
            if (!jacobian)
                continue;
            // The measured term is constant, so the chain rule needs the form's slope at the model
            // current alone.
            const double dr = m_form.slope(I);
            for (std::size_t j = 0; j < free; ++j) {
                const double v = d[m_set.fittedOf(j)] * dr;
                if (!std::isfinite(v))
                    return false;
                // One row per point: with 5 free parameters, i = 2 and j = 1 give index 11.
                jacobian[i * free + j] = v;
            }
        }
    } catch (const model::DomainError &) {
        return false;
    }
    return true;
}

} // namespace fit
