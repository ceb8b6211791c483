#pragma once
// The residuals of the general fit for Ceres (one or two diodes, a lit or a dark curve): the
// model current and the measured one compared in a ResidualForm, with the derivatives by the
// logarithms of the free parameters.

#include "fit/parameterset.h"
#include "fit/residualform.h"

#include <ceres/cost_function.h>

#include <atomic>
#include <cstddef>

namespace fit {

/// Residuals of a run of points for Ceres.
class DeviceResiduals : public ceres::CostFunction {
public:
    /// Points V[i], I[i] (model sign) for i < count; the arrays outlive this object.
    DeviceResiduals(const ParameterSet &set, const double *V, const double *I, std::size_t count,
                    ResidualForm form, const std::atomic<bool> &cancelled);

    bool Evaluate(double const *const *parameters, double *residuals, double **jacobians) const override;

private:
    const ParameterSet &m_set;
    const double *m_V;
    const double *m_I;
    ResidualForm m_form;
    const std::atomic<bool> &m_cancelled;
};

} // namespace fit
