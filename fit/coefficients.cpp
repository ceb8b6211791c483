#include "fit/coefficients.h"

#include "fit/curvemanifest.h"
#include "platform/fielderror.h"
#include "platform/numbertext.h"

#include <boost/math/tools/minima.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

namespace fit {

namespace {

constexpr double sameIrradiance = 0.01; // relative
constexpr double sameTemperature = 0.5; // K
constexpr int scanSteps = 400;

std::vector<double> generatedCurrent(const MeasuredCurve &curve)
{
    std::vector<double> I(curve.I.size());
    std::transform(curve.I.begin(), curve.I.end(), I.begin(), [](double i) { return -i; });
    return I;
}

std::vector<std::size_t> byVoltage(const std::vector<double> &V)
{
    std::vector<std::size_t> order(V.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return V[a] < V[b]; });
    return order;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Line {
    double slope = 0, intercept = 0, rms = 0;
};

Line straightLine(const std::vector<double> &x, const std::vector<double> &y)
{
    const double n = static_cast<double>(x.size());
    const double mx = std::accumulate(x.begin(), x.end(), 0.0) / n;
    const double my = std::accumulate(y.begin(), y.end(), 0.0) / n;
    double sxy = 0, sxx = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        sxy += (x[k] - mx) * (y[k] - my);
        sxx += (x[k] - mx) * (x[k] - mx);
    }
    Line line;
    line.slope = sxy / sxx;
    line.intercept = my - line.slope * mx;
    double ss = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        const double r = y[k] - (line.intercept + line.slope * x[k]);
        ss += r * r;
    }
    line.rms = std::sqrt(ss / n);
    return line;
}

std::size_t distinct(std::vector<double> values, double tolerance)
{
    std::sort(values.begin(), values.end());
    std::size_t count = 0;
    for (std::size_t k = 0; k < values.size(); ++k)
        if (k == 0 || values[k] - values[k - 1] > tolerance)
            ++count;
    return count;
}

// The smallest largest relative deviation of the translated curves' Pmax from their median, over
// a coefficient in [low, high]: a scan, then Brent's method about the best point of it.
Coefficient minimax(const std::function<double(double)> &spreadAt, double low, double high)
{
    const double step = (high - low) / scanSteps;
    double best = low, bestSpread = std::numeric_limits<double>::infinity();
    for (int k = 0; k <= scanSteps; ++k) {
        const double x = low + k * step;
        const double s = spreadAt(x);
        if (s < bestSpread) {
            best = x;
            bestSpread = s;
        }
    }
    const auto [x, s] = boost::math::tools::brent_find_minima(spreadAt, std::max(low, best - step),
                                                              std::min(high, best + step), 40);
    return s < bestSpread ? Coefficient{x, s} : Coefficient{best, bestSpread};
}

double pmaxSpread(const std::vector<const DeviceCurve *> &curves, const TranslationRequest &base)
{
    std::vector<double> P;
    for (const DeviceCurve *c : curves) {
        TranslationRequest r = base;
        r.from = c->conditions;
        const TranslatedCurve t = translateCurve(c->curve, r);
        std::vector<double> I = t.I;
        if (c->curve.sign == CurrentSign::Model)
            for (double &i : I)
                i = -i;
        P.push_back(maximumPower(t.V, I));
    }
    const double m = median(P);
    double worst = 0;
    for (const double p : P)
        worst = std::max(worst, std::fabs(p - m) / m);
    return worst;
}

} // namespace

double maximumPower(const std::vector<double> &V, const std::vector<double> &I)
{
    const std::vector<std::size_t> order = byVoltage(V);
    std::size_t top = 0;
    for (std::size_t j = 0; j < order.size(); ++j)
        if (V[order[j]] * I[order[j]] > V[order[top]] * I[order[top]])
            top = j;
    double pmax = V[order[top]] * I[order[top]];
    if (top > 0 && top + 1 < order.size()) {
        // The parabola through the largest power and its neighbours; its vertex when it lies between them.
        const std::size_t a = order[top - 1], b = order[top], c = order[top + 1];
        const double x0 = V[a], x1 = V[b], x2 = V[c];
        const double y0 = V[a] * I[a], y1 = V[b] * I[b], y2 = V[c] * I[c];
        const double d1 = (y1 - y0) / (x1 - x0), d2 = (y2 - y1) / (x2 - x1);
        const double curvature = (d2 - d1) / (x2 - x0);
        if (curvature < 0 && std::isfinite(curvature)) {
            const double vertex = (x0 + x1) / 2 - d1 / (2 * curvature);
            if (vertex > x0 && vertex < x2)
                pmax = std::max(pmax, y0 + d1 * (vertex - x0) + curvature * (vertex - x0) * (vertex - x1));
        }
    }
    return pmax;
}

MeasuredFigures measuredFigures(const std::vector<double> &V, const std::vector<double> &I)
{
    MeasuredFigures f;
    f.Isc = shortCircuitCurrent(V, I);
    const std::vector<std::size_t> order = byVoltage(V);
    bool crossed = false;
    for (std::size_t j = 0; j + 1 < order.size(); ++j) {
        const std::size_t a = order[j], b = order[j + 1];
        if (I[a] > 0 && I[b] <= 0 && V[b] > V[a]) {
            f.Voc = V[a] + I[a] * (V[b] - V[a]) / (I[a] - I[b]);
            crossed = true;
        }
    }
    if (!crossed)
        throw std::invalid_argument("the current never crosses zero, so the curve gives no Voc");
    f.Pmax = maximumPower(V, I);
    return f;
}

std::vector<DeviceCurve> readDeviceCurves(const std::string &manifest, const ReadOptions &options)
{
    std::vector<DeviceCurve> curves;
    for (const ManifestEntry &entry : readManifest(manifest))
        curves.push_back({entry.path, readCurveFile(entry.path, options), {entry.G, entry.T}});
    return curves;
}

void checkTarget(const Conditions &target)
{
    if (!(target.G > 0) || !(target.T > 0))
        throw platform::FieldError("{to}: the irradiance and the temperature must be greater than 0");
}

CoefficientSet determineCoefficients(const std::vector<DeviceCurve> &curves, const Conditions &target)
{
    checkTarget(target);
    CoefficientSet set;
    set.target = target;
    std::vector<MeasuredFigures> figures;
    for (const DeviceCurve &c : curves) {
        try {
            figures.push_back(measuredFigures(c.curve.V, generatedCurrent(c.curve)));
        } catch (const std::invalid_argument &e) {
            throw std::invalid_argument(c.name + ": " + e.what());
        }
    }
    const auto atTargetG = [&](const DeviceCurve &c) {
        return std::fabs(c.conditions.G - target.G) <= sameIrradiance * target.G;
    };

    // α and β over the curves at the target irradiance.
    std::vector<double> T, Isc, Voc;
    std::vector<const DeviceCurve *> temperatureSet;
    for (std::size_t k = 0; k < curves.size(); ++k) {
        if (!atTargetG(curves[k]))
            continue;
        T.push_back(curves[k].conditions.T);
        Isc.push_back(figures[k].Isc);
        Voc.push_back(figures[k].Voc);
        temperatureSet.push_back(&curves[k]);
    }
    if (distinct(T, sameTemperature) >= 2) {
        const Line i = straightLine(T, Isc), v = straightLine(T, Voc);
        const double IscTarget = i.intercept + i.slope * target.T, VocTarget = v.intercept + v.slope * target.T;
        set.alpha = {i.slope, i.rms};
        set.beta = {v.slope, v.rms};
        set.alphaRel = {i.slope / IscTarget, i.rms / IscTarget};
        set.betaRel = {v.slope / VocTarget, v.rms / VocTarget};
    } else {
        set.notes.push_back("alpha, beta and kappa need curves at the target irradiance at two temperatures or more");
    }

    // Rs over the curves at one temperature (the target's if it has several irradiances).
    std::vector<double> temperatures;
    for (const DeviceCurve &c : curves)
        temperatures.push_back(c.conditions.T);
    std::vector<const DeviceCurve *> irradianceSet;
    std::size_t bestCount = 1;
    double groupT = target.T;
    for (const double t : temperatures) {
        std::vector<double> G;
        std::vector<const DeviceCurve *> group;
        for (const DeviceCurve &c : curves) {
            if (std::fabs(c.conditions.T - t) <= sameTemperature) {
                G.push_back(c.conditions.G);
                group.push_back(&c);
            }
        }
        const std::size_t count = distinct(G, 0);
        const bool targetGroup = std::fabs(t - target.T) <= sameTemperature;
        if (count > bestCount || (count == bestCount && count > 1 && targetGroup)) {
            bestCount = count;
            irradianceSet = group;
            groupT = t;
        }
    }
    double resistanceScale = 0;
    for (std::size_t k = 0; k < curves.size(); ++k)
        resistanceScale = std::max(resistanceScale, figures[k].Voc / figures[k].Isc);
    if (irradianceSet.size() >= 2) {
        TranslationRequest r{Procedure::One, {}, {target.G, groupT}, {}};
        r.coefficients.alpha = r.coefficients.beta = r.coefficients.kappa = 0.0;
        set.Rs = minimax(
            [&](double Rs) {
                r.coefficients.Rs = Rs;
                return pmaxSpread(irradianceSet, r);
            },
            0, resistanceScale);
    } else {
        set.notes.push_back("Rs, B1 and B2 need curves at one temperature at two irradiances or more");
    }

    // κ over the curves at the target irradiance, translated to the target with α, β and Rs.
    if (set.alpha.value && set.Rs.value) {
        TranslationRequest r{Procedure::One, {}, target, {}};
        r.coefficients.alpha = set.alpha.value;
        r.coefficients.beta = set.beta.value;
        r.coefficients.Rs = set.Rs.value;
        double widest = 0;
        for (const double t : T)
            widest = std::max(widest, std::fabs(t - target.T));
        const double range = resistanceScale / std::max(widest, 1.0);
        set.kappa = minimax(
            [&](double kappa) {
                r.coefficients.kappa = kappa;
                return pmaxSpread(temperatureSet, r);
            },
            -range, range);
    }

    // B1, B2: Voc2/Voc1 = 1 + B1·x + B2·x², x = ln(G2/G1), over the curves at one temperature.
    const auto reference = std::find_if(irradianceSet.begin(), irradianceSet.end(),
                                        [&](const DeviceCurve *c) { return atTargetG(*c); });
    if (irradianceSet.size() >= 2 && reference != irradianceSet.end()) {
        const auto vocOf = [&](const DeviceCurve *c) { return figures[static_cast<std::size_t>(c - curves.data())].Voc; };
        const double Voc2 = vocOf(*reference);
        std::vector<double> x, y;
        for (const DeviceCurve *c : irradianceSet) {
            if (atTargetG(*c))
                continue;
            x.push_back(std::log(target.G / c->conditions.G));
            y.push_back(Voc2 / vocOf(c) - 1);
        }
        double sxx = 0, sx3 = 0, sx4 = 0, sxy = 0, sx2y = 0;
        for (std::size_t k = 0; k < x.size(); ++k) {
            sxx += x[k] * x[k];
            sx3 += x[k] * x[k] * x[k];
            sx4 += x[k] * x[k] * x[k] * x[k];
            sxy += x[k] * y[k];
            sx2y += x[k] * x[k] * y[k];
        }
        double B1 = sxy / sxx, B2 = 0;
        const double det = sxx * sx4 - sx3 * sx3;
        const bool quadratic = distinct(x, 1e-9) >= 2 && det > 1e-12 * sxx * sx4;
        if (quadratic) {
            B1 = (sxy * sx4 - sx2y * sx3) / det;
            B2 = (sxx * sx2y - sx3 * sxy) / det;
        }
        double ss = 0;
        for (std::size_t k = 0; k < x.size(); ++k) {
            const double r = y[k] - (B1 * x[k] + B2 * x[k] * x[k]);
            ss += r * r;
        }
        const double rms = std::sqrt(ss / static_cast<double>(x.size()));
        set.B1 = {B1, rms};
        if (quadratic)
            set.B2 = {B2, rms};
        else
            set.notes.push_back("B2 needs curves at two irradiances or more besides the target's");
    } else if (irradianceSet.size() >= 2) {
        set.notes.push_back("B1 and B2 need a curve at the target irradiance among those at one temperature");
    }
    return set;
}

} // namespace fit
