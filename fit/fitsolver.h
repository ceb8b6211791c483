#pragma once
// What the one-diode fit and the general fit share: Ceres runs from a start (with progress,
// cancelling and bounds), the sample of a large curve, the standard errors from the normal
// matrix at the optimum and the warnings about the result.

#include "fit/curvefit.h"
#include "fit/parameterset.h"
#include "fit/startvalues.h"

#include <Eigen/Dense>
#include <ceres/cost_function.h>
#include <ceres/iteration_callback.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace fit {

/// Points of a curve, as the fits take them.
struct Points {
    std::vector<double> V;
    std::vector<double> I;
};

/// Where one run of the solver ended.
struct Optimum {
    std::vector<double> logs;
    double cost = std::numeric_limits<double>::infinity();
    bool converged = false;
    std::string message;
};

/// Progress between two shares of the whole work, one step per solver iteration.
class ProgressCallback : public ceres::IterationCallback {
public:
    ProgressCallback(const FitOptions &options, std::atomic<bool> &cancelled, double from, double to);

    /// Reports the share reached; false when the fit is to stop.
    bool report(double share);

    ceres::CallbackReturnType operator()(const ceres::IterationSummary &summary) override;

private:
    const std::function<bool(double)> &m_progress;
    std::atomic<bool> &m_cancelled;
    double m_from;
    double m_to;
};

/// The cost of points [V, V + count), I likewise.
using ResidualBlocks = std::function<ceres::CostFunction *(const double *V, const double *I, std::size_t count)>;

/// One run of Levenberg–Marquardt from `logs`, the free parameters kept within `bounds` (by
/// fitted index, none: free), for at most `iterations` steps (0: the fit's usual limit).
Optimum solve(const ParameterSet &set, std::vector<double> logs, const Points &points, const ResidualBlocks &blocks,
              const Bounds &bounds, ProgressCallback &progress, bool finishing = false, int iterations = 0);

/// Every k-th point of a large curve, k chosen for about a thousand points.
Points sampleOf(const MeasuredCurve &curve);

/// The traits of a sample (sorted by voltage, current in the generated sign).
CurveTraits traitsOf(const Points &sample);

/// Standard errors from the normal matrix J^T J (lower triangle, free x free, Jacobian by the
/// logarithms) and the sum of squared residuals of n points, into errors[fitted index];
/// directions the data do not determine give their parameters an infinite error.
void standardErrors(const Eigen::MatrixXd &JtJ, double squares, double n, const ParameterSet &set,
                    const std::vector<double> &values, double *errors);

/// The result's warnings: parameters the data hardly determine (by result.cell, second,
/// standardError and secondError), a fit that did not converge, a lit curve that never
/// crosses zero current.
void addWarnings(const ParameterSet &set, const std::string &solverMessage, FitResult &result);

} // namespace fit
