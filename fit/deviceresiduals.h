#pragma once
// The residuals of the general fit for Ceres (one or two diodes, a lit or a dark curve): the
// model current and the measured one compared in a ResidualForm, with the derivatives by the
// logarithms of the free parameters.

#include "fit/parameterset.h"
#include "fit/residualform.h"
#include "fit/runresiduals.h"

#include <atomic>
#include <cstddef>

namespace fit {

/// Residuals of a run of points for Ceres.
class DeviceResiduals : public RunResiduals {
public:
    /// Points V[i], I[i] (model sign) for i < count; the arrays outlive this object.
    DeviceResiduals(const ParameterSet &set, const double *V, const double *I, std::size_t count,
                    ResidualForm form, const std::atomic<bool> &cancelled);

    bool Evaluate(double const *const *parameters, double *residuals, double **jacobians) const override;

private:
    ResidualForm m_form;
};

} // namespace fit
