#pragma once
// The fit's residuals for Ceres: model current minus measured current at each measured
// voltage, with their derivatives by the logarithms of the free parameters.

#include "fit/parameterset.h"

#include <ceres/cost_function.h>

#include <atomic>
#include <cstddef>

namespace fit {

/// Residuals of a run of points for Ceres, scaled by a current so that the fit does not
/// depend on the size of the cell.
class CurrentResiduals : public ceres::CostFunction {
public:
    /// Points V[i], I[i] (model sign) for i < count; the arrays outlive this object.
    CurrentResiduals(const ParameterSet &set, const double *V, const double *I, std::size_t count,
                     double scale, const std::atomic<bool> &cancelled);

    bool Evaluate(double const *const *parameters, double *residuals, double **jacobians) const override;

private:
    const ParameterSet &m_set;
    const double *m_V;
    const double *m_I;
    double m_scale;
    const std::atomic<bool> &m_cancelled;
};

} // namespace fit
