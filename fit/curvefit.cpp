#include "fit/curvefit.h"

#include "fit/currentresiduals.h"
#include "fit/fitsolver.h"
#include "fit/residualform.h"
#include "fit/startvalues.h"
#include "model/conditiontable.h"
#include "model/exactcell.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>

// One driver for every fit of one curve; the model is a choice. The one-diode fit of a lit
// curve without bounds runs each start to its optimum and keeps the best. Every other fit (two
// diodes, a dark curve, parameters within bounds) runs every start a few steps, polishes the
// best few and holds parameters that end at a bound there: the two-diode optimum lies in a long
// flat valley (the diodes trade current along it), which Levenberg–Marquardt walks in many
// short steps.

namespace fit {

namespace {

// Every start of the valley search runs this many steps; the best few then run on to the optimum.
constexpr int searchIterations = 60;
constexpr std::size_t polishedStarts = 3;
constexpr int polishIterations = 2000;
constexpr int polishRounds = 20;
// The valley search's share of the progress for its starts, when they take a fit of their own.
constexpr double startShare = 0.1;

bool anyBound(const Bounds &bounds)
{
    return std::any_of(bounds.begin(), bounds.end(), [](const std::optional<Bound> &b) { return b.has_value(); });
}

Bounds effectiveBounds(const FitOptions &options)
{
    Bounds bounds = options.bounds;
    for (std::size_t k = 0; k < twoDiodeCount; ++k) {
        const std::optional<Bound> &b = bounds[k];
        if (b && !(b->low >= 0 && b->low <= b->high && b->high > 0 && !std::isnan(b->high)))
            throw std::invalid_argument(std::string("the bounds of ") + fittedName(k) +
                                        " must be LO:HI with 0 <= LO <= HI and HI > 0");
    }
    if (options.diodes == DiodeModel::Two)
        for (const std::size_t k : {fitted::n, fitted::n2})
            if (!bounds[k])
                bounds[k] = idealityBound;
    return bounds;
}

// What a search found, in the set's plain parameters.
struct Found {
    model::CellParameters cell;
    model::SecondDiode second;
    bool converged = false;
    std::string message;
};

// The logarithms of each starting cell.
std::vector<std::vector<double>> logsOf(const ParameterSet &set, const std::vector<model::CellParameters> &cells)
{
    std::vector<std::vector<double>> logs;
    for (const model::CellParameters &cell : cells)
        logs.push_back(set.logs(cell));
    return logs;
}

// The residual blocks of one set of coordinates.
ResidualBlocks blocksOf(const ParameterSet &set, const ResidualForm &form, const std::atomic<bool> &cancelled)
{
    return [&set, form, &cancelled](const double *V, const double *I, std::size_t count) {
        return new CurrentResiduals(set, V, I, count, form, cancelled);
    };
}

// The one-diode fit of a lit curve: each start to its optimum.
Found plainSearch(const Points &sample, const Points &all, const ParameterSet &set, const ResidualForm &form,
                  const FitOptions &options, std::atomic<bool> &cancelled)
{
    const ResidualBlocks blocks = blocksOf(set, form, cancelled);
    const Optimum best = bestRun(set, logsOf(set, startingCells(traitsOf(sample), set)), {sample, blocks, all, blocks},
                                 options, cancelled);
    return {set.cell(best.logs.data()), set.second(best.logs.data()), best.converged, best.message};
}

// The best one-diode cell of a lit sample, fitted without bounds, from which the two-diode
// starts are made.
model::CellParameters oneDiodeCell(const Points &sample, const FitOptions &options, std::atomic<bool> &cancelled)
{
    HeldValues held{};
    std::copy_n(options.held.begin(), oneDiodeCount, held.begin());
    const ParameterSet set(options.S, options.T, held);
    const ResidualBlocks blocks = blocksOf(set, ResidualForm::lit(largestCurrent(sample.I)), cancelled);
    const Optimum best = bestRun(set, logsOf(set, startingCells(traitsOf(sample), set)),
                                 {sample, blocks, sample, blocks}, options, cancelled, 0, startShare);
    return set.cell(best.logs.data());
}

// The junction voltage at open circuit of a one-diode cell, or the largest measured voltage
// when it has none.
double openJunction(const model::CellParameters &cell, const Points &sample)
{
    try {
        return model::ExactCell(cell).figures().Voc;
    } catch (const model::DomainError &) {
        return *std::max_element(sample.V.begin(), sample.V.end());
    }
}

// The starting devices, and the junction voltage around which the diodes carry the curve's
// current (for ParameterSet::atJunction).
struct Starts {
    std::vector<StartingDevice> devices;
    double junction = 0;
};

Starts starts(const Points &sample, const FitOptions &options, const ParameterSet &set, const Bounds &bounds,
              std::atomic<bool> &cancelled)
{
    if (options.dark) {
        const Points s = sortedByVoltage(sample);
        return {darkStarts(s.V, s.I, set, bounds), 0.7 * std::max(s.V.back(), 0.0)};
    }
    if (set.diodes() == DiodeModel::Two) {
        const model::CellParameters one = oneDiodeCell(sample, options, cancelled);
        const double x = openJunction(one, sample);
        return {splitDiode(one, x, set, bounds), x};
    }
    Starts s;
    for (const model::CellParameters &cell : startingCells(traitsOf(sample), set))
        s.devices.push_back(withinBounds({cell, {0, 2}}, set, bounds));
    s.junction = traitsOf(sample).Voc;
    return s;
}

// Every other fit: every start a few steps, the best few polished.
Found valleySearch(const Points &sample, const Points &all, const ParameterSet &set, const Bounds &bounds,
                   const ResidualForm &form, const FitOptions &options, std::atomic<bool> &cancelled)
{
    ProgressCallback startProgress(options, cancelled, 0, startShare);
    if (!startProgress.report(0))
        throw FitCancelled();
    const Starts start = starts(sample, options, set, bounds, cancelled);
    const std::vector<StartingDevice> &devices = start.devices;
    // The solver moves in the coordinates of `search`; `set`'s plain logarithms give the errors.
    // Bounds on Jo or Jo2 are bounds on plain logarithms.
    const bool shifted =
        std::isfinite(start.junction) && start.junction > 0 && !bounds[fitted::Jo] && !bounds[fitted::Jo2];
    const auto coordinates = [&](const ParameterSet &plain) {
        return shifted ? plain.atJunction(start.junction) : plain;
    };
    const ParameterSet search = coordinates(set);
    const std::size_t polished = std::min(polishedStarts, devices.size());
    const bool sampled = sample.V.size() < all.V.size();
    const double stages = static_cast<double>(devices.size() + polished + (sampled ? 1 : 0));
    const auto share = [&](double k) { return startShare + (1 - startShare) * k / stages; };
    const auto run = [&](const ParameterSet &s, std::size_t stage, std::vector<double> logs, int iterations) {
        ProgressCallback progress(options, cancelled, share(stage), share(stage + 1));
        if (!progress.report(share(stage)))
            throw FitCancelled();
        Optimum o = solve(s, std::move(logs), sample, blocksOf(s, form, cancelled), bounds, progress, false, iterations);
        if (cancelled)
            throw FitCancelled();
        return o;
    };
    // A run that stops in the valley's floor stops because its steps became short; a fresh
    // run from there takes long steps again, until that no longer gains.
    const auto rounds = [&](const ParameterSet &s, std::size_t stage, Optimum o) {
        for (int round = 0; round < polishRounds; ++round) {
            Optimum next = run(s, stage, o.logs, polishIterations);
            const bool gained = next.cost < o.cost * (1 - 1e-9);
            if (next.cost <= o.cost)
                o = std::move(next);
            if (!gained)
                break;
        }
        return o;
    };
    // Ceres keeps a parameter within its bounds by cutting the steps off at them, which leaves
    // the others barely moving where the valley runs into a bound; so the parameters that end
    // at a bound are held there and the others polished on.
    const auto polish = [&](std::size_t stage, Optimum o) {
        o = rounds(search, stage, std::move(o));
        model::CellParameters cell = search.cell(o.logs.data());
        model::SecondDiode second = search.second(o.logs.data());
        HeldValues face = set.heldValues();
        bool atBound = false;
        for (std::size_t k = 0; k < twoDiodeCount; ++k) {
            if (!set.isFree(k) || !bounds[k])
                continue;
            const double v = fittedValue(cell, second, k);
            for (const double b : {bounds[k]->low, bounds[k]->high})
                if (b > 0 && std::fabs(v / b - 1) < 1e-6) {
                    face[k] = b;
                    atBound = true;
                }
        }
        if (!atBound || std::count_if(face.begin(), face.end(), [](const auto &h) { return !h; }) == 0)
            return o;
        const ParameterSet onFace = coordinates(ParameterSet(options.S, options.T, face, options.diodes));
        Optimum f;
        f.logs = onFace.logs(onFace.withHeld(cell), onFace.secondWithHeld(second));
        f.cost = o.cost * 2; // not yet evaluated
        f = rounds(onFace, stage, std::move(f));
        if (f.cost > o.cost)
            return o;
        f.logs = search.logs(onFace.cell(f.logs.data()), onFace.second(f.logs.data()));
        return f;
    };

    std::vector<Optimum> searched;
    for (std::size_t k = 0; k < devices.size() && set.freeCount() > 0; ++k)
        searched.push_back(run(search, k, search.logs(devices[k].cell, devices[k].second), searchIterations));
    std::sort(searched.begin(), searched.end(), [](const Optimum &a, const Optimum &b) { return a.cost < b.cost; });
    Optimum best;
    best.logs = search.logs(devices.front().cell, devices.front().second);
    for (std::size_t k = 0; k < polished && k < searched.size(); ++k) {
        Optimum o = polish(devices.size() + k, searched[k]);
        if (o.cost < best.cost)
            best = std::move(o);
    }
    if (sampled && set.freeCount() > 0) {
        ProgressCallback progress(options, cancelled, share(stages - 1), 1);
        best = solve(search, best.logs, all, blocksOf(search, form, cancelled), bounds, progress, true);
        if (cancelled)
            throw FitCancelled();
    }
    return {search.cell(best.logs.data()), search.second(best.logs.data()), best.converged, best.message};
}

// The two diodes in a fixed order, n <= n2, where the swap keeps both within their bounds.
void orderDiodes(const ParameterSet &set, const Bounds &bounds, model::CellParameters &cell, model::SecondDiode &second)
{
    if (set.diodes() != DiodeModel::Two || cell.n <= second.n2)
        return;
    for (const std::size_t k : {fitted::Jo, fitted::n, fitted::Jo2, fitted::n2})
        if (!set.isFree(k))
            return;
    const auto within = [&](std::size_t k, double v) {
        return !bounds[k] || (v >= bounds[k]->low && v <= bounds[k]->high);
    };
    if (!within(fitted::n, second.n2) || !within(fitted::n2, cell.n) || !within(fitted::Jo, second.Jo2) ||
        !within(fitted::Jo2, cell.Jo))
        return;
    std::swap(cell.n, second.n2);
    std::swap(cell.Jo, second.Jo2);
}

FitResult fitCell(const MeasuredCurve &curve, const FitOptions &options)
{
    HeldValues held = options.held;
    if (options.dark)
        held[fitted::Jph] = 0;
    const ParameterSet set(options.S, options.T, held, options.diodes);
    const Bounds bounds = effectiveBounds(options);
    std::atomic<bool> cancelled{false};
    const Points sample = sampleOf(curve);
    const Points all{curve.V, curve.I};
    const double largest = largestCurrent(curve.I);
    const ResidualForm form = options.dark ? ResidualForm::dark(largest) : ResidualForm::lit(largest);
    const bool plain = options.diodes == DiodeModel::One && !options.dark && !anyBound(options.bounds);
    const Found found = plain ? plainSearch(sample, all, set, form, options, cancelled)
                              : valleySearch(sample, all, set, bounds, form, options, cancelled);

    FitResult result;
    result.diodes = options.diodes;
    result.dark = options.dark;
    result.cell = found.cell;
    result.second = found.second;
    orderDiodes(set, bounds, result.cell, result.second);
    result.points = curve.V.size();
    result.converged = set.freeCount() == 0 || found.converged;
    const auto [low, high] = std::minmax_element(curve.I.begin(), curve.I.end());
    result.crossesZero = *low <= 0 && *high >= 0;
    for (std::size_t k = 0; k < twoDiodeCount; ++k)
        result.held[k] = set.isHeld(k);
    addStatistics(all, std::nullopt, set, form, result);
    checkConverged(set, result);
    addWarnings(set, found.message, result);
    // A parameter at a bound is where the bound put it, not where the data would.
    for (std::size_t k = 0; k < twoDiodeCount; ++k) {
        if (!set.isFree(k) || !bounds[k])
            continue;
        const double v = fittedValue(result.cell, result.second, k);
        for (const double b : {bounds[k]->low, bounds[k]->high})
            if (b > 0 && std::fabs(v / b - 1) < 1e-6)
                result.warnings.push_back(std::string(fittedName(k)) + " lies at its bound " + fp::shortestText(b));
    }
    if (options.progress && !options.progress(1))
        throw FitCancelled();
    return result;
}

} // namespace

FitCancelled::FitCancelled()
    : std::runtime_error("the fit was cancelled")
{
}

void checkFigures(const model::ExactFigures &f)
{
    for (const double v : {f.Voc, f.Isc, f.Pmax, f.FF.value_or(0), f.efficiency, f.Roc, f.Rsc, f.Vmp, f.Imp})
        if (!std::isfinite(v))
            throw FitFailed("the fit did not converge: the fitted cell's figures are not finite numbers");
}

bool isDarkCurve(const MeasuredCurve &curve)
{
    // A lit curve delivers its Pmax; a dark one only a point's noise across 0 A near 0 V, far
    // below the power it takes at its largest forward or reverse bias.
    constexpr double noiseShare = 1e-6;
    double delivered = 0, largest = 0;
    for (std::size_t i = 0; i < curve.V.size(); ++i) {
        const double power = curve.V[i] * curve.I[i];
        delivered = std::max(delivered, -power);
        largest = std::max(largest, std::fabs(power));
    }
    return delivered <= noiseShare * largest;
}

// A module of N identical cells in series carries at voltage V the current its cell carries at
// V / N: its curve is the cell's with the voltages N times as large. So the cell (one diode or
// two) is fitted to the module's curve with its voltages divided by N; the currents and
// residuals are the same.
FitResult fitCurve(const MeasuredCurve &curve, const FitOptions &options)
{
    checkPoints(curve);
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
    return fitCell(curve, options);
}

} // namespace fit
