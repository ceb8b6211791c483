#pragma once
// What the fit's residual classes share: a run of measured points V[i], I[i] (model sign) that
// Ceres evaluates as one block of residuals over the free parameters of a ParameterSet, and the
// flag that makes every evaluation fail once a fit is cancelled.

#include "fit/parameterset.h"

#include <ceres/cost_function.h>

#include <atomic>
#include <cstddef>

namespace fit {

/// A run of points for Ceres; the arrays outlive this object.
class RunResiduals : public ceres::CostFunction {
protected:
    /// Points V[i], I[i] for i < count, residuals over set's free parameters.
    RunResiduals(const ParameterSet &set, const double *V, const double *I, std::size_t count,
                 const std::atomic<bool> &cancelled)
        : m_set(set)
        , m_V(V)
        , m_I(I)
        , m_cancelled(cancelled)
    {
        set_num_residuals(static_cast<int>(count));
        mutable_parameter_block_sizes()->push_back(static_cast<int>(set.freeCount()));
    }

    /// Whether the fit was cancelled: a failed evaluation makes the solver shrink its step, and
    /// a cancelled fit fails them all.
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

    const ParameterSet &m_set;
    const double *m_V;
    const double *m_I;

private:
    const std::atomic<bool> &m_cancelled;
};

} // namespace fit
