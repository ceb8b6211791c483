#include "fit/devicefit.h"

#include "fit/deviceresiduals.h"
#include "fit/deviceslopes.h"
#include "fit/devicestarts.h"
#include "fit/fitsolver.h"
#include "fit/residualform.h"
#include "fit/startvalues.h"
#include "model/exactcell.h"
#include "model/twodiodecell.h"
#include "platform/numbertext.h"

#include <Eigen/Dense>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace fit {

namespace {

// Every start runs this many steps; the best few then run on to the optimum. The two-diode
// optimum lies in a long flat valley (the diodes trade current along it), which
// Levenberg–Marquardt walks in many short steps.
constexpr int searchIterations = 60;
constexpr std::size_t polishedStarts = 3;
constexpr int polishIterations = 2000;
constexpr int polishRounds = 20;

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

Points sorted(const Points &p)
{
    std::vector<std::size_t> order(p.V.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return p.V[a] < p.V[b]; });
    Points s;
    for (const std::size_t k : order) {
        s.V.push_back(p.V[k]);
        s.I.push_back(p.I[k]);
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

// The best one-diode cell of a lit curve, fitted without bounds, from which the two-diode
// starts are made.
model::CellParameters oneDiodeCell(const Points &sample, const FitOptions &options, std::atomic<bool> &cancelled,
                                   ProgressCallback &progress)
{
    HeldValues held{};
    std::copy_n(options.held.begin(), oneDiodeCount, held.begin());
    const ParameterSet set(options.S, options.T, held);
    const ResidualForm form{false, largestCurrent(sample.I)};
    const ResidualBlocks blocks = [&](const double *V, const double *I, std::size_t count) {
        return new DeviceResiduals(set, V, I, count, form, cancelled);
    };
    const std::vector<model::CellParameters> starts = startingCells(traitsOf(sample), set);
    Optimum best;
    best.logs = set.logs(starts.front());
    for (const model::CellParameters &start : starts) {
        if (set.freeCount() == 0)
            break;
        Optimum o = solve(set, set.logs(start), sample, blocks, {}, progress);
        if (cancelled)
            throw FitCancelled();
        if (o.cost < best.cost)
            best = std::move(o);
    }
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
              std::atomic<bool> &cancelled, ProgressCallback &progress)
{
    if (options.dark) {
        const Points s = sorted(sample);
        return {darkStarts(s.V, s.I, set, bounds), 0.7 * std::max(s.V.back(), 0.0)};
    }
    if (set.diodes() == DiodeModel::Two) {
        const model::CellParameters one = oneDiodeCell(sample, options, cancelled, progress);
        const double x = openJunction(one, sample);
        return {splitDiode(one, x, set, bounds), x};
    }
    Starts s;
    for (const model::CellParameters &cell : startingCells(traitsOf(sample), set))
        s.devices.push_back(withinBounds({cell, {0, 2}}, set, bounds));
    s.junction = traitsOf(sample).Voc;
    return s;
}

// The two diodes in a fixed order, n <= n2, where the swap keeps both within their bounds.
void orderDiodes(const ParameterSet &set, const Bounds &bounds, model::CellParameters &cell, model::SecondDiode &second)
{
    if (set.diodes() != DiodeModel::Two || cell.n <= second.n2)
        return;
    for (const std::size_t k : {fitted::Jo, fitted::n, fitted::Jo2, fitted::n2})
        if (!set.isFree(k))
            return;
    const auto within = [&](std::size_t k, double v) { return !bounds[k] || (v >= bounds[k]->low && v <= bounds[k]->high); };
    if (!within(fitted::n, second.n2) || !within(fitted::n2, cell.n) || !within(fitted::Jo, second.Jo2) ||
        !within(fitted::Jo2, cell.Jo))
        return;
    std::swap(cell.n, second.n2);
    std::swap(cell.Jo, second.Jo2);
}

// Standard errors from the Jacobian of the residuals at the optimum, and the RMSE of the
// currents (and of their logarithms for a dark curve).
void addStatistics(const MeasuredCurve &curve, const ParameterSet &set, const ResidualForm &form, FitResult &result)
{
    const std::size_t free = set.freeCount();
    const model::TwoDiodeCell cell(result.cell, result.second);
    const DeviceSlopes slopes(cell);
    Eigen::MatrixXd JtJ = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(free), static_cast<Eigen::Index>(free));
    std::array<double, twoDiodeCount> d;
    double squares = 0, currentSquares = 0;
    for (std::size_t i = 0; i < curve.V.size(); ++i) {
        const double I = slopes(curve.V[i], d);
        const double r = form.of(I) - form.of(curve.I[i]);
        const double dr = form.slope(I);
        squares += r * r;
        currentSquares += (I - curve.I[i]) * (I - curve.I[i]);
        result.maxResidual = std::max(result.maxResidual, std::fabs(I - curve.I[i]));
        for (std::size_t a = 0; a < free; ++a)
            for (std::size_t b = 0; b <= a; ++b)
                JtJ(a, b) += d[set.fittedOf(a)] * dr * d[set.fittedOf(b)] * dr;
    }
    const double n = static_cast<double>(curve.V.size());
    result.rmse = std::sqrt(currentSquares / n);
    if (form.logarithmic)
        result.logRmse = std::sqrt(squares / n);
    if (free == 0)
        return;
    std::vector<double> values(twoDiodeCount);
    for (std::size_t k = 0; k < twoDiodeCount; ++k)
        values[k] = fittedValue(result.cell, result.second, k);
    standardErrors(JtJ, squares, n, set, values, result.standardError.data());
}

} // namespace

FitResult fitDevice(const MeasuredCurve &curve, const FitOptions &options)
{
    HeldValues held = options.held;
    if (options.dark)
        held[fitted::Jph] = 0;
    const ParameterSet set(options.S, options.T, held, options.diodes);
    const Bounds bounds = effectiveBounds(options);
    std::atomic<bool> cancelled{false};
    const Points sample = sampleOf(curve);
    const bool sampled = sample.V.size() < curve.V.size();
    const double largest = largestCurrent(curve.I);
    const ResidualForm form = options.dark ? ResidualForm::dark(largest) : ResidualForm{false, largest};

    // A tenth of the progress for the starts, when they take a fit of their own.
    ProgressCallback startProgress(options, cancelled, 0, 0.1);
    if (!startProgress.report(0))
        throw FitCancelled();
    const Starts start = starts(sample, options, set, bounds, cancelled, startProgress);
    const std::vector<StartingDevice> &devices = start.devices;
    // The solver moves in the coordinates of `search`; `set`'s plain logarithms give the errors.
    // Bounds on Jo or Jo2 are bounds on plain logarithms.
    const bool shifted = std::isfinite(start.junction) && start.junction > 0 && !bounds[fitted::Jo] && !bounds[fitted::Jo2];
    const auto coordinates = [&](const ParameterSet &plain) { return shifted ? plain.atJunction(start.junction) : plain; };
    const ParameterSet search = coordinates(set);
    const auto blocksOf = [&](const ParameterSet &s) -> ResidualBlocks {
        return [&](const double *V, const double *I, std::size_t count) {
            return new DeviceResiduals(s, V, I, count, form, cancelled);
        };
    };
    const ResidualBlocks blocks = blocksOf(search);
    const std::size_t polished = std::min(polishedStarts, devices.size());
    const double stages = static_cast<double>(devices.size() + polished + (sampled ? 1 : 0));
    const auto share = [&](double k) { return 0.1 + 0.9 * k / stages; };
    const auto run = [&](const ParameterSet &s, std::size_t stage, std::vector<double> logs, int iterations) {
        ProgressCallback progress(options, cancelled, share(stage), share(stage + 1));
        if (!progress.report(share(stage)))
            throw FitCancelled();
        Optimum o = solve(s, std::move(logs), sample, blocksOf(s), bounds, progress, false, iterations);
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
        HeldValues face = held;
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
        best = solve(search, best.logs, {curve.V, curve.I}, blocks, bounds, progress, true);
        if (cancelled)
            throw FitCancelled();
    }

    FitResult result;
    result.diodes = options.diodes;
    result.dark = options.dark;
    result.cell = search.cell(best.logs.data());
    result.second = search.second(best.logs.data());
    orderDiodes(set, bounds, result.cell, result.second);
    result.points = curve.V.size();
    result.converged = set.freeCount() == 0 || best.converged;
    const auto [low, high] = std::minmax_element(curve.I.begin(), curve.I.end());
    result.crossesZero = *low <= 0 && *high >= 0;
    for (std::size_t k = 0; k < twoDiodeCount; ++k)
        result.held[k] = set.isHeld(k);
    addStatistics(curve, set, form, result);
    addWarnings(set, best.message, result);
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

} // namespace fit
