#include "fit/curvefit.h"

#include "fit/currentresiduals.h"
#include "fit/currentslopes.h"
#include "fit/devicefit.h"
#include "fit/fitsolver.h"
#include "fit/startvalues.h"
#include "model/conditiontable.h"
#include "model/exactcell.h"

#include <Eigen/Dense>

#include <algorithm>
#include <atomic>
#include <cmath>

// The one-diode fit of a lit curve; the two-diode model, dark curves and bounded parameters
// are devicefit.cpp's.

namespace fit {

namespace {

// Standard errors from the Jacobian at the optimum, J^T J gathered point by point.
void addStatistics(const MeasuredCurve &curve, const ParameterSet &set, FitResult &result)
{
    const std::size_t free = set.freeCount();
    const model::ExactCell cell(result.cell);
    const CurrentSlopes slopes(cell);
    Eigen::MatrixXd JtJ = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(free), static_cast<Eigen::Index>(free));
    std::array<double, oneDiodeCount> d;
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
    std::vector<double> values(twoDiodeCount);
    for (std::size_t k = 0; k < oneDiodeCount; ++k)
        values[k] = result.cell.*fittedField(k).value;
    standardErrors(JtJ, squares, n, set, values, result.standardError.data());
}

bool anyBound(const Bounds &bounds)
{
    return std::any_of(bounds.begin(), bounds.end(), [](const std::optional<Bound> &b) { return b.has_value(); });
}

FitResult fitOneDiode(const MeasuredCurve &curve, const FitOptions &options)
{
    const ParameterSet set(options.S, options.T, options.held);
    std::atomic<bool> cancelled{false};
    const Points sample = sampleOf(curve);
    const bool sampled = sample.V.size() < curve.V.size();
    double scale = 0;
    for (const double i : curve.I)
        scale = std::max(scale, std::fabs(i));
    if (scale == 0)
        scale = 1;
    const ResidualBlocks blocks = [&](const double *V, const double *I, std::size_t count) {
        return new CurrentResiduals(set, V, I, count, scale, cancelled);
    };

    const std::vector<model::CellParameters> starts = startingCells(traitsOf(sample), set);
    const double stages = static_cast<double>(starts.size() + (sampled ? 1 : 0));
    Optimum best;
    best.logs = set.logs(starts.front());
    for (std::size_t k = 0; k < starts.size() && set.freeCount() > 0; ++k) {
        ProgressCallback progress(options, cancelled, k / stages, (k + 1) / stages);
        if (!progress.report(k / stages))
            throw FitCancelled();
        Optimum o = solve(set, set.logs(starts[k]), sample, blocks, {}, progress);
        if (cancelled)
            throw FitCancelled();
        if (o.cost < best.cost)
            best = std::move(o);
    }
    if (sampled && set.freeCount() > 0) {
        ProgressCallback progress(options, cancelled, (stages - 1) / stages, 1);
        best = solve(set, best.logs, {curve.V, curve.I}, blocks, {}, progress, true);
        if (cancelled)
            throw FitCancelled();
    }

    FitResult result;
    result.cell = set.cell(best.logs.data());
    result.points = curve.V.size();
    result.converged = set.freeCount() == 0 || best.converged;
    const auto [low, high] = std::minmax_element(curve.I.begin(), curve.I.end());
    result.crossesZero = *low <= 0 && *high >= 0;
    for (std::size_t k = 0; k < twoDiodeCount; ++k)
        result.held[k] = set.isHeld(k);
    addStatistics(curve, set, result);
    addWarnings(set, best.message, result);
    if (options.progress && !options.progress(1))
        throw FitCancelled();
    return result;
}

} // namespace

FitCancelled::FitCancelled()
    : std::runtime_error("the fit was cancelled")
{
}

// A module of N identical cells in series carries at voltage V the current its cell carries at
// V / N: its curve is the cell's with the voltages N times as large. So the cell (one diode or
// two) is fitted to the module's curve with its voltages divided by N; the currents and
// residuals are the same.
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
    if (options.diodes == DiodeModel::One && !options.dark && !anyBound(options.bounds))
        return fitOneDiode(curve, options);
    return fitDevice(curve, options);
}

} // namespace fit
