#include "fit/startvalues.h"

#include "model/cellmodel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace fit {

namespace {

// Voc / (n k T / q) = ln(Iph / Io) lies between about 6 (a leaky or hot cell) and 40 (a cold,
// clean one) for cells and for modules alike, so these guesses span every ideality factor
// per cell times the number of cells in the string.
constexpr double logRatios[] = {6, 9, 13, 18, 25, 35};

// -dV/dI of a least-squares line through points [first, last) of the sorted curve.
double slopeResistance(const std::vector<double> &V, const std::vector<double> &i, std::size_t first,
                       std::size_t last)
{
    const double count = static_cast<double>(last - first);
    double mv = 0, mi = 0;
    for (std::size_t k = first; k < last; ++k) {
        mv += V[k] / count;
        mi += i[k] / count;
    }
    double svv = 0, svi = 0;
    for (std::size_t k = first; k < last; ++k) {
        svv += (V[k] - mv) * (V[k] - mv);
        svi += (V[k] - mv) * (i[k] - mi);
    }
    return svi < 0 ? -svv / svi : INFINITY;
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

std::vector<model::CellParameters> startingCells(const CurveTraits &traits, const ParameterSet &set)
{
    const model::CellParameters frame = set.withHeld({});
    const double S = frame.S;
    const double Vt = model::thermalVoltage(1, frame.T);
    // A curve that shows no current or no voltage still needs positive scales to start from.
    const double Voc = traits.Voc > 0 ? traits.Voc : std::max(traits.Vmp, 1e-3);
    const double Isc = traits.Isc > 0 ? traits.Isc : std::max(traits.Imp, 1e-12);
    const double shunt = set.isHeld(fitted::Rsh) ? frame.Rsh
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
        double Rs = traits.Imp > 0 ? (a * std::log1p((Iph - traits.Imp - traits.Vmp / shunt) / Io) - traits.Vmp) / traits.Imp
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

} // namespace fit
