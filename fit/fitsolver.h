#pragma once
// What every fit shares: Ceres runs from a start (with progress, cancelling and bounds), the
// best of several starts, the sample of a large curve, the statistics and standard errors from
// the normal matrix at the optimum and the warnings about the result.

#include "fit/currentresiduals.h"
#include "fit/curvefit.h"
#include "fit/parameterset.h"
#include "fit/residualform.h"

#include <ceres/cost_function.h>
#include <ceres/iteration_callback.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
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

/// The runs of one fit: the points searched (a large curve's sample) and all of them, each with
/// its residual blocks.
struct Runs {
    const Points &sample;
    ResidualBlocks sampleBlocks;
    const Points &all;
    ResidualBlocks allBlocks;
};

/// Runs the solver from each start on the sample and keeps the best optimum; when the sample is
/// not every point, the best is finished on every point. Progress goes from share `from` to
/// `to`, a stage per start and one for the finish; throws FitCancelled.
Optimum bestRun(const ParameterSet &set, const std::vector<std::vector<double>> &starts, const Runs &runs,
                const FitOptions &options, std::atomic<bool> &cancelled, double from = 0, double to = 1);

/// Refuses (std::invalid_argument, after `name` when given) a curve without a current for each
/// of at least minimumPoints voltages.
void checkPoints(const MeasuredCurve &curve, const std::string &name = {});

/// Every k-th point of a large curve, k chosen for about a thousand points.
Points sampleOf(const MeasuredCurve &curve);

/// The largest |I| of the currents, 1 when all are 0.
double largestCurrent(const std::vector<double> &I);

/// The fitted cell against each point (at its conditions, when given): the RMSE and largest
/// residual of the currents (a dark fit's RMSE of the logarithms too) and the parameters'
/// standard errors from J^T J there, into result; `each` (when given) sees every point's index
/// and current residual.
void addStatistics(const Points &points, const std::optional<PointConditions> &conditions, const ParameterSet &set,
                   const ResidualForm &form, FitResult &result,
                   const std::function<void(std::size_t, double)> &each = {});

/// Throws FitFailed when the result's free Rs lies beyond maximumResistance or its RMSE is not
/// a finite number.
void checkConverged(const ParameterSet &set, const FitResult &result);

/// The result's warnings: parameters the data hardly determine (by result.cell, second and
/// standardError), an ideality beyond a cell's, a fit that did not converge, a lit curve that never crosses zero current.
void addWarnings(const ParameterSet &set, const std::string &solverMessage, FitResult &result);

} // namespace fit
