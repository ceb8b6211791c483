#include "fit/curvefit.h"

#include "fit/currentresiduals.h"
#include "fit/currentslopes.h"
#include "fit/startvalues.h"
#include "model/conditiontable.h"
#include "model/exactcell.h"

#include <Eigen/Dense>
#include <ceres/iteration_callback.h>
#include <ceres/problem.h>
#include <ceres/solver.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <thread>

// Ceres Solver does the least squares: Levenberg–Marquardt with a QR solve of the scaled
// Jacobian (the columns of log Jo and n are nearly parallel, so the normal equations would
// square an already large condition number), residuals in blocks that it may evaluate on
// several threads, and a callback per iteration that carries progress and cancelling.

namespace fit {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
// The start search runs on at most about this many points; a larger curve is finished on all.
constexpr std::size_t sampleSize = 1000;
constexpr std::size_t blockPoints = 256;
constexpr std::size_t parallelPoints = 20000;
constexpr int maxIterations = 200;
// Finishing a sampled fit on every point starts next to the optimum; more steps than these
// mean a drift along a direction the data hardly determine, reported as not converged.
constexpr int maxFinishingIterations = 50;
// Singular values of the scaled Jacobian below this share of the largest leave a direction
// of the parameters that the data do not determine.
constexpr double rankCutoff = 1e-10;

struct Points {
    std::vector<double> V;
    std::vector<double> I;
};

struct Optimum {
    std::vector<double> logs;
    double cost = infinity;
    bool converged = false;
    std::string message;
};

// Progress between two shares of the whole work, one step per solver iteration.
class ProgressCallback : public ceres::IterationCallback {
public:
    ProgressCallback(const FitOptions &options, std::atomic<bool> &cancelled, double from, double to)
        : m_progress(options.progress)
        , m_cancelled(cancelled)
        , m_from(from)
        , m_to(to)
    {
    }

    /// Reports the share reached; false when the fit is to stop.
    bool report(double share)
    {
        if (m_progress && !m_progress(share))
            m_cancelled = true;
        return !m_cancelled;
    }

    ceres::CallbackReturnType operator()(const ceres::IterationSummary &summary) override
    {
        const double done = std::min(1.0, static_cast<double>(summary.iteration) / 20);
        return report(m_from + (m_to - m_from) * done) ? ceres::SOLVER_CONTINUE : ceres::SOLVER_ABORT;
    }

private:
    const std::function<bool(double)> &m_progress;
    std::atomic<bool> &m_cancelled;
    double m_from;
    double m_to;
};

Optimum solve(const ParameterSet &set, std::vector<double> logs, const std::vector<double> &V,
              const std::vector<double> &I, double scale, std::atomic<bool> &cancelled, ProgressCallback &progress,
              bool finishing = false)
{
    ceres::Problem problem;
    for (std::size_t first = 0; first < V.size(); first += blockPoints) {
        const std::size_t count = std::min(blockPoints, V.size() - first);
        problem.AddResidualBlock(new CurrentResiduals(set, &V[first], &I[first], count, scale, cancelled),
                                 nullptr, logs.data());
    }
    ceres::Solver::Options options;
    // A QR of a Jacobian of millions of rows would copy it at every step; next to the optimum
    // the 5 x 5 normal equations serve as well.
    options.linear_solver_type = finishing ? ceres::DENSE_NORMAL_CHOLESKY : ceres::DENSE_QR;
    options.max_num_iterations = finishing ? maxFinishingIterations : maxIterations;
    // Tight enough that the optimum's RMSE is settled to far more than 7 digits.
    options.function_tolerance = 1e-14;
    options.gradient_tolerance = 1e-20;
    options.parameter_tolerance = 1e-12;
    options.logging_type = ceres::SILENT;
    options.num_threads = V.size() >= parallelPoints ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) : 1;
    options.callbacks.push_back(&progress);
    ceres::Solver::Summary summary;
    ceres::Solve(options, &problem, &summary);
    Optimum o;
    o.logs = std::move(logs);
    o.cost = summary.termination_type == ceres::FAILURE ? infinity : summary.final_cost;
    o.converged = summary.termination_type == ceres::CONVERGENCE;
    o.message = summary.message;
    return o;
}

// Every k-th point of a large curve, k chosen for about sampleSize points.
Points sampleOf(const MeasuredCurve &curve)
{
    const std::size_t n = curve.V.size();
    const std::size_t stride = n > 2 * sampleSize ? n / sampleSize : 1;
    Points s;
    for (std::size_t k = 0; k < n; k += stride) {
        s.V.push_back(curve.V[k]);
        s.I.push_back(curve.I[k]);
    }
    return s;
}

CurveTraits traitsOf(const Points &sample)
{
    std::vector<std::size_t> order(sample.V.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sample.V[a] < sample.V[b]; });
    std::vector<double> V, generated;
    for (const std::size_t k : order) {
        V.push_back(sample.V[k]);
        generated.push_back(-sample.I[k]);
    }
    return curveTraits(V, generated);
}

// Standard errors from the Jacobian at the optimum, J^T J gathered point by point: the
// covariance s^2 (J^T J)^-1 of the logarithms, taken to the parameters by p * se(log p).
// Directions the data do not determine give their parameters an infinite error.
void addStatistics(const MeasuredCurve &curve, const ParameterSet &set, FitResult &result)
{
    const std::size_t free = set.freeCount();
    const model::ExactCell cell(result.cell);
    const CurrentSlopes slopes(cell);
    Eigen::MatrixXd JtJ = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(free), static_cast<Eigen::Index>(free));
    std::array<double, fittedCount> d;
    double squares = 0;
    for (std::size_t i = 0; i < curve.V.size(); ++i) {
        const double r = slopes(curve.V[i], d) - curve.I[i];
        squares += r * r;
        result.maxResidual = std::max(result.maxResidual, std::fabs(r));
        for (std::size_t a = 0; a < free; ++a)
            for (std::size_t b = 0; b <= a; ++b)
                JtJ(a, b) += d[set.fittedOf(a)] * d[set.fittedOf(b)];
    }
    const double n = static_cast<double>(curve.V.size());
    result.rmse = std::sqrt(squares / n);
    if (free == 0)
        return;

    const Eigen::MatrixXd full = JtJ.selfadjointView<Eigen::Lower>();
    const Eigen::VectorXd scale = full.diagonal().cwiseSqrt();
    const Eigen::MatrixXd scaled = full.cwiseQuotient(scale * scale.transpose());
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(scaled);
    const Eigen::VectorXd &values = eigen.eigenvalues();
    const Eigen::MatrixXd &vectors = eigen.eigenvectors();
    const double variance = squares / (n - static_cast<double>(free));
    for (std::size_t j = 0; j < free; ++j) {
        double c = 0;
        bool determined = std::isfinite(scale(j)) && scale(j) > 0;
        for (Eigen::Index e = 0; e < values.size() && determined; ++e) {
            const double w = vectors(j, e) * vectors(j, e);
            // The eigenvalues of J^T J are the squared singular values of J.
            if (values(e) > rankCutoff * rankCutoff * values(values.size() - 1))
                c += w / values(e);
            else if (w > 1e-12)
                determined = false;
        }
        const std::size_t k = set.fittedOf(j);
        const double value = result.cell.*fittedField(k).value;
        result.standardError[k] = determined ? value * std::sqrt(variance * c) / scale(j) : infinity;
    }
}

// Why a parameter's value means little: its standard error beside the value.
std::string wideErrorText(const char *name, double share)
{
    const std::string edge = std::string(name) + " is at the edge of what the data can determine: ";
    if (!std::isfinite(share))
        return edge + "the standard error of " + name + " is unbounded";
    char text[32];
    std::snprintf(text, sizeof text, share < 100 ? "%.0f %%" : "%.1e %%", share * 100);
    return edge + "its standard error is " + text + " of its value";
}

void addWarnings(const ParameterSet &set, const std::string &solverMessage, FitResult &result)
{
    for (std::size_t k = 0; k < fittedCount; ++k) {
        const double value = result.cell.*fittedField(k).value;
        if (set.isHeld(k) || result.standardError[k] <= std::fabs(value))
            continue;
        result.warnings.push_back(wideErrorText(fittedField(k).name, result.standardError[k] / std::fabs(value)));
    }
    if (!result.converged)
        result.warnings.push_back("the fit did not converge: " + solverMessage);
    if (!result.crossesZero)
        result.warnings.push_back("the measured current never changes sign; Voc is extrapolated");
}

} // namespace

FitCancelled::FitCancelled()
    : std::runtime_error("the fit was cancelled")
{
}

// A module of N identical cells in series carries at voltage V the current its cell carries at
// V / N: its curve is the cell's with the voltages N times as large. So the cell is fitted to
// the module's curve with its voltages divided by N; the currents and residuals are the same.
FitResult fitCurve(const MeasuredCurve &curve, const FitOptions &options)
{
    if (curve.V.size() != curve.I.size() || curve.V.size() < minimumPoints)
        throw std::invalid_argument("a fit needs a current for each of at least 6 voltages");
    if (options.cells != 1) {
        if (!(options.cells >= 1 && options.cells <= model::maximumCells))
            throw model::DomainError(std::string("cells must ") + model::cellsRule);
        MeasuredCurve cellCurve = curve;
        for (double &V : cellCurve.V)
            V /= options.cells;
        FitOptions cellOptions = options;
        cellOptions.cells = 1;
        return fitCurve(cellCurve, cellOptions);
    }
    const ParameterSet set(options.S, options.T, options.held);
    std::atomic<bool> cancelled{false};
    const Points sample = sampleOf(curve);
    const bool sampled = sample.V.size() < curve.V.size();
    double scale = 0;
    for (const double i : curve.I)
        scale = std::max(scale, std::fabs(i));
    if (scale == 0)
        scale = 1;

    const std::vector<model::CellParameters> starts = startingCells(traitsOf(sample), set);
    const double stages = static_cast<double>(starts.size() + (sampled ? 1 : 0));
    Optimum best;
    best.logs = set.logs(starts.front());
    for (std::size_t k = 0; k < starts.size() && set.freeCount() > 0; ++k) {
        ProgressCallback progress(options, cancelled, k / stages, (k + 1) / stages);
        if (!progress.report(k / stages))
            throw FitCancelled();
        Optimum o = solve(set, set.logs(starts[k]), sample.V, sample.I, scale, cancelled, progress);
        if (cancelled)
            throw FitCancelled();
        if (o.cost < best.cost)
            best = std::move(o);
    }
    if (sampled && set.freeCount() > 0) {
        ProgressCallback progress(options, cancelled, (stages - 1) / stages, 1);
        best = solve(set, best.logs, curve.V, curve.I, scale, cancelled, progress, true);
        if (cancelled)
            throw FitCancelled();
    }

    FitResult result;
    result.cell = set.cell(best.logs.data());
    result.points = curve.V.size();
    result.converged = set.freeCount() == 0 || best.converged;
    const auto [low, high] = std::minmax_element(curve.I.begin(), curve.I.end());
    result.crossesZero = *low <= 0 && *high >= 0;
    for (std::size_t k = 0; k < fittedCount; ++k)
        result.held[k] = set.isHeld(k);
    addStatistics(curve, set, result);
    addWarnings(set, best.message, result);
    if (options.progress && !options.progress(1))
        throw FitCancelled();
    return result;
}

} // namespace fit
