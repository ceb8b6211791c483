#include "fit/conditionsfit.h"

#include "fit/currentresiduals.h"
#include "fit/fitsolver.h"
#include "model/cellmodel.h"
#include "model/conditions.h"
#include "model/conditiontable.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <stdexcept>

// Curve i is measured at G_i and Tc_i; the fit moves the logarithms of the reference cell's free
// parameters p (1000 W/m², T) and compares curve i with the cell p_i that operatingCell makes
// of p there:
//
//     Jph_i = Jph a_i,   a_i = G_i / 1000 (1 + alpha (Tc_i - T))
//     Jo_i  = Jo b_i,    b_i = (Tc_i / T)^3 exp(Eg / (k/q) (Tc_i - T) (1 - T dEgdT) / (T Tc_i))
//     Rsh_i = Rsh c_i,   c_i = 1000 / G_i
//     Rs_i  = Rs,        n_i = n,   the thermal voltage n k Tc_i / q
//
// so log p_i = log p + log f_i, where the factors f_i (a_i, b_i, c_i or 1) depend on the curve's
// conditions and the temperature model alone. The Jacobian d(log p_i)/d(log p) is therefore the
// identity, and by the chain rule
//
//     dI_i/d(log p) = sum_q dI_i/d(log q_i) d(log q_i)/d(log p) = dI_i/d(log p_i),
//
// the slopes CurrentSlopes gives for the translated cell (whose T is Tc_i) as they are. A law
// whose Jo factor held n (b_i = b_i(n)) would add dI_i/d(log Jo_i) d(log b_i)/d(log n) to the
// column of log n; De Soto's has none. The same holds for held values: a held reference value
// is held at each curve's translated value.

namespace fit {

namespace {

// The points of all curves one after another (cell voltages), with the curve of each point.
struct Pooled {
    Points points;
    std::vector<std::size_t> curveOf;
};

// Reference values held in a fit across conditions are held at their translated values in the
// fit of one curve: each parameter's factor is its own, so the other parameters do not matter.
HeldValues heldAt(const HeldValues &held, const model::DeviceParameters &conditions)
{
    model::DeviceParameters d = conditions;
    for (std::size_t k = 0; k < oneDiodeCount; ++k)
        if (held[k])
            d.cell.*fittedField(k).value = *held[k];
    const model::CellParameters translated = model::operatingCell(d);
    HeldValues at = held;
    for (std::size_t k = 0; k < oneDiodeCount; ++k)
        if (held[k])
            at[k] = translated.*fittedField(k).value;
    return at;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t m = values.size() / 2;
    return values.size() % 2 ? values[m] : (values[m - 1] + values[m]) / 2;
}

// How far a curve's conditions lie from the reference: a decade of irradiance weighs as 50 K.
double distance(const ConditionsCurve &c, double T)
{
    return std::fabs(std::log10(c.G / model::cell::referenceIrradiance)) * 50 + std::fabs(c.Tcell - T);
}

} // namespace

ConditionsFitResult fitConditions(const std::vector<ConditionsCurve> &curves, const FitOptions &options,
                                  const model::TemperatureModel &temperature)
{
    if (options.diodes != DiodeModel::One || options.dark ||
        std::any_of(options.bounds.begin(), options.bounds.end(),
                    [](const std::optional<Bound> &b) { return b.has_value(); }))
        throw std::invalid_argument("a fit across conditions fits the one-diode model to lit curves, without bounds");
    if (curves.empty())
        throw std::invalid_argument("a fit across conditions needs at least one curve");
    if (!(options.cells >= 1 && options.cells <= model::maximumCells))
        throw model::DomainError(std::string("cells must ") + model::cellsRule);
    const ParameterSet set(options.S, options.T, options.held);
    std::vector<model::DeviceParameters> devices(curves.size());
    Pooled pooled, sample;
    for (std::size_t c = 0; c < curves.size(); ++c) {
        const MeasuredCurve &curve = curves[c].curve;
        checkPoints(curve, curves[c].name);
        devices[c].cell = set.withHeld({});
        devices[c].temperature = temperature;
        devices[c].conditions.G = curves[c].G;
        devices[c].conditions.Tcell = curves[c].Tcell;
        model::checkConditions(devices[c].conditions, temperature);
        // A module of N cells in series carries at V what its cell carries at V / N.
        for (std::size_t k = 0; k < curve.V.size(); ++k) {
            pooled.points.V.push_back(curve.V[k] / options.cells);
            pooled.points.I.push_back(curve.I[k]);
            pooled.curveOf.push_back(c);
        }
        // A large curve is searched on about a thousand of its points, as the one-curve fit does.
        const Points few = sampleOf(curve);
        for (std::size_t k = 0; k < few.V.size(); ++k) {
            sample.points.V.push_back(few.V[k] / options.cells);
            sample.points.I.push_back(few.I[k]);
            sample.curveOf.push_back(c);
        }
    }
    std::atomic<bool> cancelled{false};
    const auto stopped = [&](double share) {
        if (options.progress && !options.progress(share))
            cancelled = true;
        return cancelled.load();
    };

    // Starts: each curve fitted alone at its own temperature and translated back; the median of
    // their logarithms, and the cell of the curve nearest the reference conditions.
    const double starting = 0.5; // share of the work
    std::vector<std::vector<double>> backLogs;
    std::optional<std::size_t> nearest;
    std::vector<double> nearestLogs;
    std::optional<std::string> firstFailure;
    for (std::size_t c = 0; c < curves.size(); ++c) {
        if (stopped(starting * static_cast<double>(c) / static_cast<double>(curves.size())))
            throw FitCancelled();
        FitOptions alone = options;
        alone.T = curves[c].Tcell;
        alone.held = heldAt(options.held, devices[c]);
        const double from = starting * static_cast<double>(c) / static_cast<double>(curves.size());
        alone.progress = [&stopped, from](double) { return !stopped(from); };
        MeasuredCurve cellCurve = curves[c].curve;
        for (double &V : cellCurve.V)
            V /= options.cells;
        alone.cells = 1;
        try {
            const FitResult one = fitCurve(cellCurve, alone);
            const model::DeviceParameters back = model::referenceCell(one.cell, curves[c].G, options.T, temperature);
            backLogs.push_back(set.logs(back.cell));
            if (!nearest || distance(curves[c], options.T) < distance(curves[*nearest], options.T)) {
                nearest = c;
                nearestLogs = backLogs.back();
            }
        } catch (const FitCancelled &) {
            throw;
        } catch (const std::exception &e) {
            if (!firstFailure)
                firstFailure = curves[c].name + ": " + e.what();
        }
    }
    if (backLogs.empty())
        throw std::invalid_argument(*firstFailure);
    std::vector<double> medianLogs(set.freeCount());
    for (std::size_t j = 0; j < set.freeCount(); ++j) {
        std::vector<double> column;
        for (const std::vector<double> &logs : backLogs)
            column.push_back(logs[j]);
        medianLogs[j] = median(column);
    }

    const ResidualForm form = ResidualForm::lit(largestCurrent(pooled.points.I));
    // The blocks of points of one pool (the solver hands out pointers into its arrays).
    const auto blocksOf = [&](const Pooled &pool) -> ResidualBlocks {
        return [&, p = &pool](const double *V, const double *I, std::size_t count) {
            const std::size_t first = static_cast<std::size_t>(V - p->points.V.data());
            return new CurrentResiduals(set, V, I, count, form, cancelled, PointConditions{devices, &p->curveOf[first]});
        };
    };
    const std::vector<std::vector<double>> starts = backLogs.size() > 1
                                                        ? std::vector<std::vector<double>>{medianLogs, nearestLogs}
                                                        : std::vector<std::vector<double>>{medianLogs};
    const Optimum best = bestRun(set, starts, {sample.points, blocksOf(sample), pooled.points, blocksOf(pooled)},
                                 options, cancelled, starting, 1);

    ConditionsFitResult out;
    FitResult &result = out.fit;
    result.cell = set.cell(best.logs.data());
    result.points = pooled.points.V.size();
    result.converged = set.freeCount() == 0 || best.converged;
    for (std::size_t k = 0; k < twoDiodeCount; ++k)
        result.held[k] = set.isHeld(k);

    // Each row of J^T J by the slopes at its curve's conditions; each curve's share of the residuals.
    out.curves.resize(curves.size());
    addStatistics(pooled.points, PointConditions{devices, pooled.curveOf.data()}, set, form, result,
                  [&](std::size_t i, double r) {
                      CurveShare &share = out.curves[pooled.curveOf[i]];
                      share.rmse += r * r;
                      share.maxResidual = std::max(share.maxResidual, std::fabs(r));
                      ++share.points;
                  });
    for (std::size_t c = 0; c < curves.size(); ++c) {
        CurveShare &share = out.curves[c];
        share.rmse = std::sqrt(share.rmse / static_cast<double>(share.points));
        const auto [low, high] = std::minmax_element(curves[c].curve.I.begin(), curves[c].curve.I.end());
        share.crossesZero = *low <= 0 && *high >= 0;
    }
    checkConverged(set, result);
    // The sign warning is each curve's, with its name.
    result.crossesZero = true;
    addWarnings(set, best.message, result);
    for (std::size_t c = 0; c < curves.size(); ++c) {
        if (!out.curves[c].crossesZero)
            result.warnings.push_back(curves[c].name +
                                      ": the measured current never changes sign; Voc is extrapolated");
    }
    result.crossesZero =
        std::all_of(out.curves.begin(), out.curves.end(), [](const CurveShare &s) { return s.crossesZero; });
    if (stopped(1))
        throw FitCancelled();
    return out;
}

} // namespace fit
