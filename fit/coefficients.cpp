/*
 * Determines a device's translation coefficients from its measured curves, in an order where later
 * steps use earlier results. Isc and Voc of each curve come first, then straight lines over
 * temperature, then a fit over irradiance, all in closed form. Rs and κ follow by search: each
 * tried value translates the curves and is judged by how well their Pmax agree, with Rs settled
 * before κ. A step whose curves do not suffice leaves its coefficients without a value, and the
 * remaining steps go on as far as they can.
 */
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
#include <set>

// Rs and κ are searched over a range a device can have: Rs from 0 to the set's largest Voc over
// its largest Isc (the whole slope of the brightest curve), κ by as much over the widest
// temperature step. A value is judged by the curves it translates: a translation that delivers
// no power, does not reach its maximum power point or leaves the range of a double is a
// failure, never an agreement; fewer failures win, then the smaller spread of the translated
// Pmax (each read as measuredfigures.h reads it) about their median.

namespace fit {

namespace {

// A fraction of the target: at 1000 W/m^2 a curve at 992 counts as at the target, one at 985 does
// not.
constexpr double sameIrradiance = 0.01; // relative
constexpr double sameTemperature = 0.5; // K
// Gives 401 tried values, each of which translates every curve of the searched set, so the running
// time grows in proportion.
constexpr int scanSteps = 400;
constexpr double infinity = std::numeric_limits<double>::infinity();

// Negates whatever curve.sign says, since a read curve is held in one sign; a translated curve
// differs, and agreement() negates it only for CurrentSign::Model.
std::vector<double> generatedCurrent(const MeasuredCurve &curve)
{
    std::vector<double> I(curve.I.size());
    std::transform(curve.I.begin(), curve.I.end(), I.begin(), [](double i) { return -i; });
    return I;
}

// Takes a copy because it sorts. The values must not be empty, which agreement() ensures; an even
// count gives the mean of the middle two, so 240, 250, 251, 260 give 250.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Line {
    double slope = 0, intercept = 0, rms = 0;
};

// Least squares about the means. The x values must not all be equal, or sxx is 0; the caller
// checks this with distinct(). The rms divides by the number of points, so a line through just two
// points reports practically 0, which says nothing about its accuracy.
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

// How well one value of a coefficient makes the translated curves agree.
struct Agreement {
    std::vector<const DeviceCurve *> failed; // the curves whose translation failed
    // Stays infinite when no curve could be translated, which search() takes as no result.
    double spread = infinity;                // largest relative deviation of a translated Pmax from their median
};

// Failures count before spread: no failure with a spread of 0.2 beats one failure with 0.05. Equal
// agreements are not better, so the scan keeps the lowest of tied values.
bool better(const Agreement &a, const Agreement &b)
{
    return a.failed.size() != b.failed.size() ? a.failed.size() < b.failed.size() : a.spread < b.spread;
}

// Translates each curve from its own conditions to the target in base, whose from is therefore
// ignored. Curves that fail are listed and left out of the median.
Agreement agreement(const std::vector<const DeviceCurve *> &curves, const TranslationRequest &base)
{
    Agreement a;
    std::vector<double> P;
    for (const DeviceCurve *c : curves) {
        TranslationRequest r = base;
        r.from = c->conditions;
        try {
            const TranslatedCurve t = translateCurve(c->curve, r);
            std::vector<double> I = t.I;
            // The translated current has the sign the curve was read in, while the figures need
            // generated current.
            if (c->curve.sign == CurrentSign::Model)
                for (double &i : I)
                    i = -i;
            P.push_back(measuredFigures(t.V, I).Pmax.value);
        } catch (const FiguresError &) {
            a.failed.push_back(c);
        } catch (const TranslationError &) {
            a.failed.push_back(c);
        }
    }
    if (P.empty())
        return a;
    // Pmax of 99, 100 and 103 W give a median of 100 and a spread of 0.03.
    const double m = median(P);
    a.spread = 0;
    for (const double p : P)
        a.spread = std::max(a.spread, std::fabs(p - m) / m);
    return a;
}

// The best value of a coefficient in [low, high] (see above): a scan, then Brent's method about
// its best point among the values with as few failures. A note names the curves that could not
// be translated at a tried value.
Coefficient search(const std::function<Agreement(double)> &agreementAt, double low, double high, const char *name,
                   const char *unit, std::vector<std::string> &notes)
{
    // For Rs up to 5 ohm the step is 0.0125 ohm; it is also the reach of the refinement on either
    // side of the best scan point.
    const double step = (high - low) / scanSteps;
    double best = low;
    Agreement bestAgreement;
    bool first = true;
    std::set<std::string> failedNames;
    double failedLow = infinity, failedHigh = -infinity;
    // Both the scan and the refinement go through here, so the notes cover every value tried. The
    // two bounds only enclose the failing values; some between them may have worked.
    const auto tried = [&](double x) {
        Agreement a = agreementAt(x);
        if (!a.failed.empty()) {
            for (const DeviceCurve *c : a.failed)
                failedNames.insert(c->name);
            failedLow = std::min(failedLow, x);
            failedHigh = std::max(failedHigh, x);
        }
        return a;
    };
    // Both ends are tried. Computing x from k avoids the rounding that repeated adding would pile
    // up.
    for (int k = 0; k <= scanSteps; ++k) {
        const double x = low + k * step;
        Agreement a = tried(x);
        // The first value is taken unconditionally: the initial bestAgreement has no failures, so
        // if every value failed for some curve, none would ever be better than it.
        if (first || better(a, bestAgreement)) {
            best = x;
            bestAgreement = std::move(a);
            first = false;
        }
    }
    const std::size_t fewest = bestAgreement.failed.size();
    // A value that loses more curves than the best scan point counts as infinitely bad; otherwise
    // the minimum could drift to where fewer curves happen to agree more closely.
    const auto spreadAt = [&](double x) {
        const Agreement a = tried(x);
        return a.failed.size() <= fewest ? a.spread : infinity;
    };
    // Brent's method finds only a local minimum, so the scan chooses the valley first. The bracket
    // is clipped to the range: with the best point at low it runs from low to low + step. The 40
    // is a precision in bits, which Boost limits to half of a double's.
    const auto [x, s] =
        boost::math::tools::brent_find_minima(spreadAt, std::max(low, best - step), std::min(high, best + step), 40);
    // The scan point stays unless the refinement is strictly better, which matters at an end of
    // the range such as Rs = 0.
    Coefficient result = s < bestAgreement.spread ? Coefficient{x, s} : Coefficient{best, bestAgreement.spread};
    if (!failedNames.empty()) {
        std::string names;
        for (const std::string &n : failedNames)
            names += (names.empty() ? "" : ", ") + n;
        notes.push_back(std::string("some values of ") + name + " tried between " + fp::significantText(failedLow, 4) +
                        " and " + fp::significantText(failedHigh, 4) + " " + unit + " could not translate " + names +
                        " (no power, or short of the maximum power point); they counted as failed");
    }
    if (!bestAgreement.failed.empty()) {
        std::string names;
        for (const DeviceCurve *c : bestAgreement.failed)
            names += (names.empty() ? "" : ", ") + c->name;
        notes.push_back(std::string(name) + " leaves out " + names + ", which no value tried could translate");
    }
    // No tried value translated a single curve. An empty Coefficient keeps this apart from a real
    // 0, and the notes above still tell which curves failed.
    if (!std::isfinite(result.spread))
        return Coefficient{};
    return result;
}

} // namespace

// The conditions come from the manifest, not from the curve file's metadata, and the path serves
// as the name in notes and errors.
std::vector<DeviceCurve> readDeviceCurves(const std::string &manifest, const ReadOptions &options)
{
    std::vector<DeviceCurve> curves;
    for (const ManifestEntry &entry : readManifest(manifest))
        curves.push_back({entry.path, readCurveFile(entry.path, options), {entry.G, entry.T}});
    return curves;
}

void checkTarget(const Conditions &target)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!(target.G > 0) || !(target.T > 0))
        throw platform::FieldError("{to}: the irradiance and the temperature must be greater than 0");
}

// An empty set of curves is not refused; it gives only notes. cells divides epsilon and must not
// be 0.
CoefficientSet determineCoefficients(const std::vector<DeviceCurve> &curves, const Conditions &target, int cells)
{
    checkTarget(target);
    CoefficientSet set;
    set.target = target;
    set.cells = cells;
    std::vector<double> Isc(curves.size()), Voc(curves.size());
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const DeviceCurve &c = curves[k];
        // Each curve must give both Isc and Voc, even one that no line below uses, because the
        // search ranges take the largest over all of them. The missing Voc is thrown inside the
        // try so that it gets the curve's name as well.
        try {
            const MeasuredFigures f = measuredFigures(c.curve.V, generatedCurrent(c.curve));
            if (!f.Voc)
                throw std::invalid_argument("the current never crosses zero, so the curve gives no Voc");
            Isc[k] = f.Isc.value;
            Voc[k] = f.Voc->value;
        } catch (const std::invalid_argument &e) {
            throw std::invalid_argument(c.name + ": " + e.what());
        }
    }
    // The index comes from the pointer's place in curves, so c must point into that vector and
    // never to a copy; the sets below therefore hold addresses of its elements.
    const auto figureOf = [&](const std::vector<double> &figure, const DeviceCurve *c) {
        return figure[static_cast<std::size_t>(c - curves.data())];
    };
    const auto atTargetG = [&](const DeviceCurve &c) {
        return std::fabs(c.conditions.G - target.G) <= sameIrradiance * target.G;
    };

    // α, β, Voc2 and ε over the curves at the target irradiance.
    std::vector<double> T, IscT, VocT;
    std::vector<const DeviceCurve *> temperatureSet;
    for (const DeviceCurve &c : curves) {
        if (!atTargetG(c))
            continue;
        T.push_back(c.conditions.T);
        IscT.push_back(figureOf(Isc, &c));
        VocT.push_back(figureOf(Voc, &c));
        temperatureSet.push_back(&c);
    }
    if (distinct(T, sameTemperature) >= 2) {
        const Line i = straightLine(T, IscT), v = straightLine(T, VocT);
        // Reading the lines at the target means no curve at the target temperature is needed: Isc
        // of 8.00 A at 298 K and 8.08 A at 318 K give alpha 0.004 A/K and 8.04 A at 308 K.
        const double IscTarget = i.intercept + i.slope * target.T, VocTarget = v.intercept + v.slope * target.T;
        set.alpha = {i.slope, i.rms};
        set.beta = {v.slope, v.rms};
        set.alphaRel = {i.slope / IscTarget, i.rms / IscTarget};
        set.betaRel = {v.slope / VocTarget, v.rms / VocTarget};
        set.Voc2 = {VocTarget, v.rms};
        // This is the Voc line carried on to 0 K, per cell: 38 V at 298 K falling by 0.12 V/K over
        // 60 cells gives (38 + 35.76) / 60, about 1.23 V.
        set.epsilon = {(VocTarget - v.slope * target.T) / cells, v.rms / cells};
    } else {
        // kappa is named here because searchPair() skips it under the same condition.
        set.notes.push_back("alpha, beta, Voc2, epsilon and kappa need curves at the target irradiance at two "
                            "temperatures or more");
    }

    // The curves at one temperature (the target's if it has as many irradiances as any).
    std::vector<const DeviceCurve *> irradianceSet;
    // Starting at 1 keeps a group with a single irradiance from being chosen, so irradianceSet is
    // either empty or holds two curves or more.
    std::size_t bestCount = 1;
    double groupT = target.T;
    // Each curve's temperature in turn is the centre of a group. More irradiances win; on a tie
    // the earlier group stays unless the later one is at the target temperature.
    for (const DeviceCurve &reference : curves) {
        const double t = reference.conditions.T;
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
    if (irradianceSet.size() < 2)
        set.notes.push_back("Rs, B1 and B2 need curves at one temperature at two irradiances or more");

    // B1, B2: Voc2/Voc1 = 1 + B1·x + B2·x², x = ln(G2/G1), over the curves at one temperature.
    const auto reference =
        std::find_if(irradianceSet.begin(), irradianceSet.end(), [&](const DeviceCurve *c) { return atTargetG(*c); });
    // Voc at the group's own temperature, not set.Voc2, which is for the target temperature: the
    // ratio must compare irradiances only.
    const double groupVoc2 = reference != irradianceSet.end() ? figureOf(Voc, *reference) : 0;
    if (irradianceSet.size() >= 2 && reference != irradianceSet.end()) {
        std::vector<double> x, y;
        for (const DeviceCurve *c : irradianceSet) {
            if (atTargetG(*c))
                continue;
            // With 38 V at 1000 W/m^2 and 35.5 V at 200, x is ln 5 = 1.609 and y is 0.0704. Curves
            // at the target are skipped since the fitted form is 1 there by construction.
            x.push_back(std::log(target.G / c->conditions.G));
            y.push_back(groupVoc2 / figureOf(Voc, c) - 1);
        }
        // Sums for the least squares fit of y = B1·x + B2·x², which has no constant term.
        double sxx = 0, sx3 = 0, sx4 = 0, sxy = 0, sx2y = 0;
        for (std::size_t k = 0; k < x.size(); ++k) {
            sxx += x[k] * x[k];
            sx3 += x[k] * x[k] * x[k];
            sx4 += x[k] * x[k] * x[k] * x[k];
            sxy += x[k] * y[k];
            sx2y += x[k] * x[k] * y[k];
        }
        // The fallback is a line through the origin, enough for a single irradiance besides the
        // target's: 0.0704 / 1.609 gives B1 of about 0.044.
        double B1 = sxy / sxx, B2 = 0;
        const double det = sxx * sx4 - sx3 * sx3;
        // The determinant vanishes when all x are equal. Comparing it with sxx·sx4 makes the limit
        // independent of the size of x.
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

    // Rs and κ over a physical range, each procedure's by its own translation.
    double largestVoc = 0, largestIsc = 0;
    for (std::size_t k = 0; k < curves.size(); ++k) {
        largestVoc = std::max(largestVoc, Voc[k]);
        largestIsc = std::max(largestIsc, Isc[k]);
    }
    const double resistanceScale = largestVoc / largestIsc;
    double widest = 0;
    for (const double t : T)
        widest = std::max(widest, std::fabs(t - target.T));
    // With 4.2 ohm and a widest step of 40 K, κ is searched within ±0.105 ohm/K. The floor of 1 K
    // keeps the range finite when the temperatures lie at the target's.
    const double kappaRange = resistanceScale / std::max(widest, 1.0);
    std::vector<const DeviceCurve *> allCurves;
    for (const DeviceCurve &c : curves)
        allCurves.push_back(&c);
    // Takes both requests by value because the searches write trial coefficients into them. The
    // results go through the references into set, and κ is searched with the Rs just found.
    const auto searchPair = [&](TranslationRequest irradiance, TranslationRequest temperature, Coefficient &Rs,
                                Coefficient &kappa, const char *RsName, const char *kappaName) {
        if (irradianceSet.size() < 2)
            return;
        // Across irradiance at one temperature the temperature terms vanish.
        irradiance.to = {target.G, groupT};
        // Each curve of the group is within 0.5 K of groupT, so κ has next to no effect and 0 can
        // stand in for it.
        irradiance.coefficients.kappa = 0.0;
        Rs = search(
            [&](double value) {
                irradiance.coefficients.Rs = value;
                return agreement(irradianceSet, irradiance);
            },
            0, resistanceScale, RsName, "ohm", set.notes);
        // Without two temperatures at the target irradiance there are no temperature coefficients
        // to translate with, so κ is left empty.
        if (!Rs.value || temperatureSet.size() < 2 || distinct(T, sameTemperature) < 2)
            return;
        temperature.to = target;
        temperature.coefficients.Rs = Rs.value;
        kappa = search(
            [&](double value) {
                temperature.coefficients.kappa = value;
                // κ is judged over the whole set, not just the curves at the target irradiance.
                return agreement(allCurves, temperature);
            },
            -kappaRange, kappaRange, kappaName, "ohm/K", set.notes);
    };

    // agreement() fills in from and searchPair() to; the zero alpha and beta serve the search at
    // one temperature.
    TranslationRequest one{Procedure::One, {}, {}, {}};
    one.coefficients.alpha = one.coefficients.beta = 0.0;
    TranslationRequest oneT = one;
    // May be empty, but then searchPair() returns before it uses this request.
    oneT.coefficients.alpha = set.alpha.value;
    oneT.coefficients.beta = set.beta.value;
    searchPair(one, oneT, set.Rs, set.kappa, "Rs", "kappa");

    if (set.B1.value) {
        TranslationRequest two{Procedure::Two, {}, {}, {}};
        two.coefficients.alphaRel = two.coefficients.betaRel = 0.0;
        // The first search translates to the group's temperature and needs Voc there; the second
        // goes to the target temperature and takes set.Voc2 instead.
        two.coefficients.Voc2 = groupVoc2;
        two.coefficients.B1 = set.B1.value;
        // Without a B2 the irradiance term stays linear in ln(G2/G1), matching how B1 was then
        // fitted.
        two.coefficients.B2 = set.B2.value.value_or(0);
        TranslationRequest twoT = two;
        twoT.coefficients.alphaRel = set.alphaRel.value;
        twoT.coefficients.betaRel = set.betaRel.value;
        twoT.coefficients.Voc2 = set.Voc2.value;
        searchPair(two, twoT, set.RsPrime, set.kappaPrime, "Rs_prime", "kappa_prime");
    }
    return set;
}

} // namespace fit
