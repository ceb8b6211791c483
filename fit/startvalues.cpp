#include "fit/startvalues.h"

#include "model/cellmodel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace fit {

namespace {

// Voc / (n k T / q) = ln(Iph / Io) lies between about 6 (a leaky or hot cell) and 40 (a cold,
// clean one) for cells and for modules alike, so these guesses span every ideality factor
// per cell times the number of cells in the string.
constexpr double logRatios[] = {6, 9, 13, 18, 25, 35};

// The centred sums of a least-squares line through points [first, last) of a sorted curve.
struct LineSums {
    double svv = 0; // sum of (V - mean V)^2
    double svi = 0; // sum of (V - mean V)(I - mean I)
};

LineSums lineSums(const std::vector<double> &V, const std::vector<double> &i, std::size_t first, std::size_t last)
{
    const double count = static_cast<double>(last - first);
    double mv = 0, mi = 0;
    for (std::size_t k = first; k < last; ++k) {
        mv += V[k] / count;
        mi += i[k] / count;
    }
    LineSums s;
    for (std::size_t k = first; k < last; ++k) {
        s.svv += (V[k] - mv) * (V[k] - mv);
        s.svi += (V[k] - mv) * (i[k] - mi);
    }
    return s;
}

// -dV/dI of that line.
double slopeResistance(const std::vector<double> &V, const std::vector<double> &i, std::size_t first, std::size_t last)
{
    const LineSums s = lineSums(V, i, first, last);
    return s.svi < 0 ? -s.svv / s.svi : INFINITY;
}

// dI/dV of that line.
double lineSlope(const std::vector<double> &V, const std::vector<double> &I, std::size_t first, std::size_t last)
{
    const LineSums s = lineSums(V, I, first, last);
    return s.svv > 0 ? s.svi / s.svv : 0;
}

// The current at V = 0, interpolated between the points on either side of it.
double currentAtZero(const std::vector<double> &V, const std::vector<double> &i)
{
    const auto above = std::lower_bound(V.begin(), V.end(), 0.0);
    const std::size_t k = static_cast<std::size_t>(above - V.begin());
    if (k == 0)
        return i.front();
    if (k == V.size())
        return i.back();
    return i[k - 1] + (i[k] - i[k - 1]) * (0 - V[k - 1]) / (V[k] - V[k - 1]);
}

// The first fall of the current through zero, or the voltage the last points point to.
double openCircuitVoltage(const std::vector<double> &V, const std::vector<double> &i)
{
    const std::size_t n = V.size();
    for (std::size_t k = 1; k < n; ++k)
        if (i[k - 1] > 0 && i[k] <= 0)
            return V[k - 1] + i[k - 1] * (V[k] - V[k - 1]) / (i[k - 1] - i[k]);
    if (i.back() <= 0)
        return V.front();
    const double Roc = slopeResistance(V, i, n - 2, n);
    return std::isfinite(Roc) ? V.back() + i.back() * Roc : V.back();
}

// The ideality factors a start tries for parameter k: spread over its bounds, or around a
// guess when it has none.
std::vector<double> idealities(const ParameterSet &set, const Bounds &bounds, std::size_t k, double guess,
                               std::initializer_list<double> shares)
{
    const model::SecondDiode none = set.secondWithHeld({});
    if (set.isHeld(k))
        return {k == fitted::n ? set.withHeld({}).n : none.n2};
    std::vector<double> n;
    const double low = bounds[k] && bounds[k]->low > 0 ? bounds[k]->low : guess / 2;
    const double high = bounds[k] && std::isfinite(bounds[k]->high) ? bounds[k]->high : 2 * guess;
    for (const double share : shares)
        n.push_back(low + share * (high - low));
    return n;
}

} // namespace

CurveTraits curveTraits(const std::vector<double> &V, const std::vector<double> &generated)
{
    const std::vector<double> &i = generated;
    const std::size_t n = V.size();
    CurveTraits t;
    t.Isc = currentAtZero(V, i);
    t.Voc = openCircuitVoltage(V, i);

    const double halfway = V.front() + (t.Voc - V.front()) / 2;
    const std::size_t belowHalf = static_cast<std::size_t>(std::lower_bound(V.begin(), V.end(), halfway) - V.begin());
    t.Rsh = slopeResistance(V, i, 0, std::clamp<std::size_t>(belowHalf, 2, n));

    const std::size_t nearest = static_cast<std::size_t>(std::lower_bound(V.begin(), V.end(), t.Voc) - V.begin());
    const std::size_t first = std::min(nearest > 1 ? nearest - 1 : 0, n - 3);
    t.Roc = slopeResistance(V, i, first, first + 3);

    std::size_t knee = 0;
    for (std::size_t k = 1; k < n; ++k)
        if (V[k] * i[k] > V[knee] * i[knee])
            knee = k;
    t.Vmp = V[knee];
    t.Imp = i[knee];
    return t;
}

Points sortedByVoltage(const Points &points)
{
    std::vector<std::size_t> order(points.V.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return points.V[a] < points.V[b]; });
    Points s;
    for (const std::size_t k : order) {
        s.V.push_back(points.V[k]);
        s.I.push_back(points.I[k]);
    }
    return s;
}

CurveTraits traitsOf(const Points &sample)
{
    Points s = sortedByVoltage(sample);
    for (double &i : s.I)
        i = -i;
    return curveTraits(s.V, s.I);
}

std::vector<model::CellParameters> startingCells(const CurveTraits &traits, const ParameterSet &set)
{
    const model::CellParameters frame = set.withHeld({});
    const double S = frame.S;
    const double Vt = model::thermalVoltage(1, frame.T);
    // A curve that shows no current or no voltage still needs positive scales to start from.
    const double Voc = traits.Voc > 0 ? traits.Voc : std::max(traits.Vmp, 1e-3);
    const double Isc = traits.Isc > 0 ? traits.Isc : std::max(traits.Imp, 1e-12);
    const double shunt = set.isHeld(fitted::Rsh)     ? frame.Rsh
                         : std::isfinite(traits.Rsh) ? std::min(traits.Rsh, 1e6 * Voc / Isc)
                                                     : 1e3 * Voc / Isc;

    std::vector<model::CellParameters> cells;
    for (const double ratio : logRatios) {
        const double a = set.isHeld(fitted::n) ? frame.n * Vt : Voc / ratio;
        double Iph = set.isHeld(fitted::Jph) ? frame.Jph * S : Isc;
        double Io = set.isHeld(fitted::Jo) ? frame.Jo * S : std::max(Iph - Voc / shunt, Iph / 2) / std::expm1(Voc / a);
        if (!(Io > 0))
            Io = Isc / std::expm1(Voc / a);

        // The knee: the junction voltage that carries the measured current there, less the
        // measured voltage, is the drop across Rs; else the slope at open circuit less the junction's.
        double Rs = traits.Imp > 0
                        ? (a * std::log1p((Iph - traits.Imp - traits.Vmp / shunt) / Io) - traits.Vmp) / traits.Imp
                        : NAN;
        if (!(Rs > 0))
            Rs = traits.Roc - 1 / ((Iph + Io - Voc / shunt) / a + 1 / shunt);
        if (!(Rs > 0) || !std::isfinite(Rs))
            Rs = 1e-3 * Voc / Isc;
        if (set.isHeld(fitted::Rs))
            Rs = frame.Rs;
        if (!set.isHeld(fitted::Jph))
            Iph = Isc * (1 + Rs / shunt) + Io * std::expm1(Isc * Rs / a);

        model::CellParameters c = frame;
        c.Jo = Io / S;
        c.Jph = Iph / S;
        c.Rs = Rs;
        c.Rsh = shunt;
        c.n = a / Vt;
        cells.push_back(set.withHeld(c));
        if (set.isHeld(fitted::n))
            break;
    }
    return cells;
}

StartingDevice withinBounds(StartingDevice start, const ParameterSet &set, const Bounds &bounds)
{
    start.cell = set.withHeld(start.cell);
    start.second = set.secondWithHeld(start.second);
    for (std::size_t k = 0; k < twoDiodeCount; ++k) {
        if (!set.isFree(k) || !bounds[k])
            continue;
        double &v = fittedValue(start.cell, start.second, k);
        v = std::clamp(v, std::max(bounds[k]->low, std::nextafter(0.0, 1.0)), bounds[k]->high);
    }
    return start;
}

std::vector<StartingDevice> splitDiode(const model::CellParameters &one, double x, const ParameterSet &set,
                                       const Bounds &bounds)
{
    const double Vt = model::thermalVoltage(1, one.T);
    const double Id = one.Jo * std::expm1(x / (one.n * Vt));
    std::vector<StartingDevice> starts;
    const bool bothFree = set.isFree(fitted::n) && set.isFree(fitted::n2);
    for (const double n1 : idealities(set, bounds, fitted::n, one.n, {0, 0.25, 0.5}))
        for (const double n2 : idealities(set, bounds, fitted::n2, 2 * one.n, {1, 0.5}))
            for (const double share : {0.01, 0.2, 0.6}) {
                if (n1 > n2 && bothFree)
                    continue;
                StartingDevice d{one, {}};
                d.cell.n = n1;
                d.cell.Jo = (1 - share) * Id / std::expm1(x / (n1 * Vt));
                d.second = {share * Id / std::expm1(x / (n2 * Vt)), n2};
                starts.push_back(withinBounds(d, set, bounds));
            }
    return starts;
}

// The shunt from the points near 0 V, the first diode from the steepest stretch of ln I
// against V (its local ideality n Vt = dV / d ln I is smallest there: the second diode flattens
// it below, the series resistance above), the series resistance from the voltage the top point
// has beyond that diode's, and the second diode from what the first leaves of the current
// below the steep stretch.
std::vector<StartingDevice> darkStarts(const std::vector<double> &V, const std::vector<double> &I,
                                       const ParameterSet &set, const Bounds &bounds)
{
    const model::CellParameters frame = set.withHeld({});
    const double S = frame.S;
    const double Vt = model::thermalVoltage(1, frame.T);
    const std::size_t count = V.size();
    const double Vmax = std::max(V.back(), 1e-3);
    double Imax = 0;
    for (const double i : I)
        Imax = std::max(Imax, std::fabs(i));
    if (Imax == 0)
        Imax = 1e-12;

    // The shunt: the line through the points below a tenth of the largest voltage.
    std::size_t low = 0;
    while (low < count && V[low] <= std::max(0.1 * Vmax, 2 * Vt))
        ++low;
    const double G = low >= 2 ? lineSlope(V, I, 0, low) : 0;
    const double Rsh = G > 0 ? std::min(1 / G, 1e6 * Vmax / Imax) : 1e3 * Vmax / Imax;

    // What the diodes carry in forward bias, and the local ideality between points two apart.
    std::vector<double> Vf, lnI;
    for (std::size_t k = 0; k < count; ++k) {
        // Where the shunt carries most of the current, what is left is mostly noise.
        const double excess = I[k] - V[k] / Rsh;
        if (V[k] > 0 && excess > 0.5 * I[k]) {
            Vf.push_back(V[k]);
            lnI.push_back(std::log(excess));
        }
    }
    double a1 = 1.3 * Vt, anchorV = Vmax / 2, anchorLn = std::log(Imax) - 5;
    std::size_t steep = 0;
    for (std::size_t k = 0; k + 2 < Vf.size(); ++k) {
        const double rise = lnI[k + 2] - lnI[k];
        if (rise <= 0)
            continue;
        const double a = (Vf[k + 2] - Vf[k]) / rise;
        if (steep == 0 || a < a1) {
            a1 = a;
            steep = k + 1;
            anchorV = Vf[k + 1];
            anchorLn = lnI[k + 1];
        }
    }

    std::vector<StartingDevice> starts;
    const bool two = set.diodes() == DiodeModel::Two;
    const bool bothFree = set.isFree(fitted::n) && set.isFree(fitted::n2);
    // The estimate itself, then ideality factors across the bounds.
    std::vector<double> n1s = {frame.n};
    if (set.isFree(fitted::n)) {
        double guess = std::clamp(a1 / Vt, 0.1, 1e4);
        if (bounds[fitted::n])
            guess = std::clamp(guess, bounds[fitted::n]->low, bounds[fitted::n]->high);
        n1s = {guess};
        for (const double n : idealities(set, bounds, fitted::n, a1 / Vt, {0, 0.25}))
            n1s.push_back(n);
    }
    for (const double n1 : n1s) {
        const double a = n1 * Vt;
        const double Io = std::exp(anchorLn - anchorV / a);
        const double top = std::log1p(I.back() / Io) * a;
        double Rs = I.back() > 0 ? (V.back() - top) / I.back() : 0;
        if (!(Rs > 0))
            Rs = 1e-4 * Vmax / Imax;
        // The roll-off may be the second diode's or noise's as much as the resistance's.
        for (const double RsShare : {1.0, 0.1}) {
            StartingDevice d{frame, {0, 2}};
            d.cell.Jo = Io / S;
            d.cell.Jph = 0;
            d.cell.Rs = Rs * RsShare;
            d.cell.Rsh = Rsh;
            d.cell.n = n1;
            if (!two) {
                starts.push_back(withinBounds(d, set, bounds));
                continue;
            }
            // The share of the current below the steep stretch that the first diode does not carry.
            double rest = 0, restV = anchorV / 2, restShare = 0;
            for (std::size_t k = 0; k < steep && k < Vf.size(); ++k) {
                const double carried = std::exp(lnI[k]);
                const double left = carried - Io * std::expm1(Vf[k] / a);
                if (left / carried > restShare) {
                    restShare = left / carried;
                    rest = left;
                    restV = Vf[k];
                }
            }
            if (!(rest > 0))
                rest = 1e-2 * Io * std::expm1(restV / a);
            for (const double n2 : idealities(set, bounds, fitted::n2, 2, {1, 0.5})) {
                if (n2 < n1 && bothFree)
                    continue;
                StartingDevice two2 = d;
                two2.second = {rest / std::expm1(restV / (n2 * Vt)) / S, n2};
                starts.push_back(withinBounds(two2, set, bounds));
                for (const double weaker : {1e-1, 1e-3}) {
                    StartingDevice weak = two2;
                    weak.second.Jo2 *= weaker;
                    starts.push_back(withinBounds(weak, set, bounds));
                }
            }
        }
    }
    return starts;
}

} // namespace fit
