#include "fit/fitsolver.h"

#include "fit/covariance.h"
#include "platform/numbertext.h"

#include <Eigen/Dense>
#include <ceres/problem.h>
#include <ceres/solver.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <thread>

// Ceres Solver does the least squares: Levenberg–Marquardt with a QR solve of the scaled
// Jacobian (the columns of log Jo and n are nearly parallel, so the normal equations would
// square an already large condition number), residuals in blocks that it may evaluate on
// several threads, and a callback per iteration that carries progress and cancelling.

namespace fit {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr std::size_t sampleSize = 1000;
constexpr std::size_t blockPoints = 256;
constexpr std::size_t parallelPoints = 20000;
constexpr int maxIterations = 200;
// Finishing a sampled fit on every point starts next to the optimum; more steps than these
// mean a drift along a direction the data hardly determine, reported as not converged.
constexpr int maxFinishingIterations = 50;

} // namespace

ProgressCallback::ProgressCallback(const FitOptions &options, std::atomic<bool> &cancelled, double from, double to)
    : m_progress(options.progress)
    , m_cancelled(cancelled)
    , m_from(from)
    , m_to(to)
{
}

bool ProgressCallback::report(double share)
{
    if (m_progress && !m_progress(share))
        m_cancelled = true;
    return !m_cancelled;
}

ceres::CallbackReturnType ProgressCallback::operator()(const ceres::IterationSummary &summary)
{
    const double done = std::min(1.0, static_cast<double>(summary.iteration) / 20);
    return report(m_from + (m_to - m_from) * done) ? ceres::SOLVER_CONTINUE : ceres::SOLVER_ABORT;
}

Optimum solve(const ParameterSet &set, std::vector<double> logs, const Points &points, const ResidualBlocks &blocks,
              const Bounds &bounds, ProgressCallback &progress, bool finishing, int iterations)
{
    const std::vector<double> &V = points.V;
    const std::vector<double> &I = points.I;
    ceres::Problem problem;
    for (std::size_t first = 0; first < V.size(); first += blockPoints) {
        const std::size_t count = std::min(blockPoints, V.size() - first);
        problem.AddResidualBlock(blocks(&V[first], &I[first], count), nullptr, logs.data());
    }
    for (std::size_t j = 0; j < set.freeCount(); ++j) {
        const std::optional<Bound> &b = bounds[set.fittedOf(j)];
        if (!b)
            continue;
        const int at = static_cast<int>(j);
        if (b->low > 0)
            problem.SetParameterLowerBound(logs.data(), at, std::log(b->low));
        if (std::isfinite(b->high))
            problem.SetParameterUpperBound(logs.data(), at, std::log(b->high));
    }
    ceres::Solver::Options options;
    // A QR of a Jacobian of millions of rows would copy it at every step; next to the optimum
    // the normal equations serve as well.
    options.linear_solver_type = finishing ? ceres::DENSE_NORMAL_CHOLESKY : ceres::DENSE_QR;
    options.max_num_iterations = iterations > 0 ? iterations : finishing ? maxFinishingIterations : maxIterations;
    // Tight enough that the optimum's RMSE is settled to far more than 7 digits.
    options.function_tolerance = 1e-14;
    options.gradient_tolerance = 1e-20;
    options.parameter_tolerance = 1e-12;
    options.logging_type = ceres::SILENT;
    options.num_threads =
        V.size() >= parallelPoints ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) : 1;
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

void checkPoints(const MeasuredCurve &curve, const std::string &name)
{
    if (curve.V.size() != curve.I.size() || curve.V.size() < minimumPoints)
        throw std::invalid_argument((name.empty() ? "" : name + ": ") + "a fit needs a current for each of at least " +
                                    std::to_string(minimumPoints) + " voltages");
}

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

double largestCurrent(const std::vector<double> &I)
{
    double largest = 0;
    for (const double i : I)
        largest = std::max(largest, std::fabs(i));
    return largest > 0 ? largest : 1;
}

Optimum bestRun(const ParameterSet &set, const std::vector<std::vector<double>> &starts, const Runs &runs,
                const FitOptions &options, std::atomic<bool> &cancelled, double from, double to)
{
    const bool sampled = runs.sample.V.size() < runs.all.V.size();
    const double stages = static_cast<double>(starts.size() + (sampled ? 1 : 0));
    const auto share = [&](double stage) { return from + (to - from) * (stage / stages); };
    Optimum best;
    best.logs = starts.front();
    for (std::size_t k = 0; k < starts.size() && set.freeCount() > 0; ++k) {
        ProgressCallback progress(options, cancelled, share(k), share(k + 1));
        if (!progress.report(share(k)))
            throw FitCancelled();
        Optimum o = solve(set, starts[k], runs.sample, runs.sampleBlocks, {}, progress);
        if (cancelled)
            throw FitCancelled();
        if (o.cost < best.cost)
            best = std::move(o);
    }
    if (sampled && set.freeCount() > 0) {
        ProgressCallback progress(options, cancelled, share(stages - 1), to);
        best = solve(set, best.logs, runs.all, runs.allBlocks, {}, progress, true);
        if (cancelled)
            throw FitCancelled();
    }
    return best;
}

// J^T J gathered point by point. A lit curve's residuals are compared as currents: the scale
// the solver divides them by cancels in s^2 (J^T J)^-1.
void addStatistics(const Points &points, const std::optional<PointConditions> &conditions, const ParameterSet &set,
                   const ResidualForm &form, FitResult &result, const std::function<void(std::size_t, double)> &each)
{
    const ResidualForm compared = form.logarithmic ? form : ResidualForm{};
    const std::size_t free = set.freeCount();
    TranslatedSlopes slopes(result.cell, result.second, conditions ? &conditions->devices : nullptr);
    Eigen::MatrixXd JtJ = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(free), static_cast<Eigen::Index>(free));
    Slopes d;
    double squares = 0, currentSquares = 0;
    for (std::size_t i = 0; i < points.V.size(); ++i) {
        const double I = slopes.of(conditions ? conditions->curveOf[i] : 0)(points.V[i], d);
        const double r = compared.residual(I, points.I[i]);
        // dr/dI: 1 for the currents themselves.
        const double dr = compared.slope(I);
        squares += r * r;
        const double current = I - points.I[i];
        currentSquares += current * current;
        result.maxResidual = std::max(result.maxResidual, std::fabs(current));
        if (each)
            each(i, current);
        for (std::size_t a = 0; a < free; ++a)
            for (std::size_t b = 0; b <= a; ++b)
                JtJ(a, b) += d[set.fittedOf(a)] * dr * d[set.fittedOf(b)] * dr;
    }
    const double n = static_cast<double>(points.V.size());
    result.rmse = std::sqrt(currentSquares / n);
    if (form.logarithmic)
        result.logRmse = std::sqrt(squares / n);
    if (free == 0)
        return;
    for (std::size_t a = 0; a < free; ++a)
        for (std::size_t b = 0; b <= a; ++b)
            result.normal[set.fittedOf(a)][set.fittedOf(b)] = result.normal[set.fittedOf(b)][set.fittedOf(a)] =
                JtJ(static_cast<Eigen::Index>(a), static_cast<Eigen::Index>(b));
    result.variance = squares / (n - static_cast<double>(free));
    const Covariance covariance(result);
    for (std::size_t k = 0; k < twoDiodeCount; ++k)
        if (set.isFree(k))
            result.standardError[k] = covariance.error(k, fittedValue(result.cell, result.second, k));
}

namespace {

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

} // namespace

void checkConverged(const ParameterSet &set, const FitResult &result)
{
    // A shunt beyond the limit is a cell whose shunt current lies below the noise, and an
    // ideality beyond it may be a module's fitted as one diode (addWarnings tells of both); a
    // series resistance there is a fit that ran away.
    const double Rs = result.cell.Rs;
    if (set.isFree(fitted::Rs) && !(Rs <= maximumResistance))
        throw FitFailed("the fit did not converge: Rs went to " + fp::significantText(Rs, 3) + " " +
                            fittedUnit(fitted::Rs) + " (a cell's lies below " + fp::shortestText(maximumResistance) +
                            " " + fittedUnit(fitted::Rs) + ")",
                        fitted::Rs);
    if (!std::isfinite(result.rmse))
        throw FitFailed("the fit did not converge: its RMSE is not a finite number");
}

void addWarnings(const ParameterSet &set, const std::string &solverMessage, FitResult &result)
{
    for (std::size_t k = 0; k < twoDiodeCount; ++k) {
        if (!set.isFree(k))
            continue;
        const double value = fittedValue(result.cell, result.second, k);
        const double error = result.standardError[k];
        if (error <= std::fabs(value))
            continue;
        result.warnings.push_back(wideErrorText(fittedName(k), error / std::fabs(value)));
    }
    for (const std::size_t k : {fitted::n, fitted::n2}) {
        const double n = fittedValue(result.cell, result.second, k);
        if (set.isFree(k) && n > maximumIdeality)
            result.warnings.push_back(std::string(fittedName(k)) + " is " + fp::significantText(n, 3) +
                                      ", beyond a cell's (below " + fp::shortestText(maximumIdeality) +
                                      "): a module's curve is fitted with its cells in series");
    }
    if (!result.converged)
        result.warnings.push_back("the fit did not converge: " + solverMessage);
    if (!result.crossesZero && !result.dark)
        result.warnings.push_back("the measured current never changes sign; Voc is extrapolated");
}

} // namespace fit
