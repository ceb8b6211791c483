#include "fit/datasheet.h"

#include "model/cellmodel.h"
#include "model/conditions.h"
#include "model/conditiontable.h"
#include "platform/numbertext.h"

#include <boost/math/tools/roots.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

// One cell of the module carries the module's current at V / N. With the delivered current i,
// the thermal voltage Vt = n k T / q, Io = Jo S, Iph = Jph S and G = 1 / Rsh, the cell's datasheet
// (isc, voc, imp, vmp = Voc / N, Vmp / N) holds when
//
//   (1) isc = Iph - Io (exp(isc Rs / Vt) - 1) - isc Rs G
//   (2)   0 = Iph - Io (exp(voc / Vt) - 1) - voc G
//   (3) imp = Iph - Io (exp(xm) - 1) - (vmp + imp Rs) G,        xm = (vmp + imp Rs) / Vt
//   (4) dP/dV = 0 at vmp: di/dv = -imp / vmp. With D = Io exp(xm) / Vt + G the curve's slope is
//       di/dv = -D / (1 + Rs D), so D (vmp - imp Rs) = imp:  Io exp(xm) / Vt + G = imp / (vmp - imp Rs).
//
// For a given n and Rs all four are linear in (Iph, Io, G). Iph drops out of (2) - (1) and
// (2) - (3), and with a = Io exp(voc / Vt) (of the order of Iph, where Io itself may be 1e-30 A):
//
//   (A) a (1 - exp(ds)) + G (voc - isc Rs)       = isc,   ds = (isc Rs - voc) / Vt
//   (B) a (1 - exp(dm)) + G (voc - vmp - imp Rs) = imp,   dm = (vmp + imp Rs - voc) / Vt
//   (C) a exp(dm) / Vt  + G                      = imp / (vmp - imp Rs)
//
// (B) and (C), the maximum power point, give a and G; what remains of (A), F(Rs), is the short
// circuit current that curve misses. F is positive at Rs = 0 when the datasheet allows Rs >= 0
// at this n and falls to -infinity as Rs reaches vmp / imp, crossing 0 once: a bracketed root.
// Then Io = a exp(-voc / Vt) and Iph = a (1 - exp(-voc / Vt)) + G voc by (2).
//
// Along n the root's Rs and G both fall; the datasheets' devices are those of n from the lower
// bound up to where Rs reaches 0, G (almost) 0, or the upper bound. The fifth condition picks n
// there: dVoc/dT at open circuit (Rs carries no current) follows from (2) with Iph(T), Io(T) and
// Vt(T) of the conditions model,
//
//   dvoc/dT = -(dF2/dT) / (dF2/dvoc),  dF2/dvoc = -Io exp(xo) / Vt - G,
//   dF2/dT  = Iph alpha - Io (exp(xo) - 1) dlnIo/dT + Io exp(xo) xo / T,
//   dlnIo/dT = 3 / T + Eg / (k/q) (1 - T dEgdT) / T^2,
//
// which falls with n nearly as a line (about -n (Eg + 3 kT/q) / T); it is solved for n by a
// bracketed root as well, or the nearest end of n's range is taken.

namespace fit {

namespace {

using model::cell::k;
using model::cell::q;

constexpr double referenceT = model::datasheetTemperature;

// G below this share of isc / voc counts as no shunt (Rsh = 1e10 voc / isc and more).
constexpr double smallestShare = 1e-10;

// The share around a nearby n's Rs that brackets the next root first.
constexpr double nearShare = 1e-3;

// A coefficient met to this share counts as met where the search ends on a bound.
constexpr double metCoefficient = 1e-10;

// One cell's datasheet.
struct CellSheet {
    double isc, voc, imp, vmp;
};

// The three quantities (a, G) and the short circuit current's miss for one n and Rs.
struct Solution {
    double a = 0;    // Io exp(voc / Vt), A
    double G = 0;    // 1 / Rsh, S
    double miss = 0; // F(Rs) / isc
};

double thermalVoltage(double n)
{
    return n * k * referenceT / q;
}

Solution solveAt(const CellSheet &c, double n, double Rs)
{
    const double Vt = thermalVoltage(n);
    const double ds = (c.isc * Rs - c.voc) / Vt;
    const double dm = (c.vmp + c.imp * Rs - c.voc) / Vt;
    const double pA = -std::expm1(ds), qA = c.voc - c.isc * Rs;
    const double pB = -std::expm1(dm), qB = c.voc - c.vmp - c.imp * Rs;
    const double pC = std::exp(dm) / Vt, rC = c.imp / (c.vmp - c.imp * Rs);
    const double det = pB - qB * pC;
    Solution s;
    s.a = (c.imp - qB * rC) / det;
    s.G = (pB * rC - pC * c.imp) / det;
    s.miss = (s.a * pA + s.G * qA - c.isc) / c.isc;
    return s;
}

// Root finders' settings: full double precision, a generous bound on the steps.
boost::math::tools::eps_tolerance<double> tolerance()
{
    return boost::math::tools::eps_tolerance<double>(std::numeric_limits<double>::digits - 2);
}

// The final bracket [a, b] of a root of f between low and high (f(low) and f(high) of opposite signs).
template <class F>
std::pair<double, double> rootBracket(F f, double low, double high, double fLow, double fHigh)
{
    std::uintmax_t steps = 200;
    return boost::math::tools::toms748_solve(f, low, high, fLow, fHigh, tolerance(), steps);
}

template <class F>
double bracketedRoot(F f, double low, double high, double fLow, double fHigh)
{
    const auto [a, b] = rootBracket(f, low, high, fLow, fHigh);
    return a + (b - a) / 2;
}

// The device of one n: Rs of the bracketed root, none when the datasheet would need Rs < 0.
struct AtIdeality {
    double n = 0;
    double Rs = 0;
    Solution s;
    bool seriesFits = false; // a root with Rs >= 0 exists
};

// `near`, the Rs of a nearby n (none: below 0), narrows the bracket: the outer searches step n
// by ever smaller amounts, and Rs follows.
AtIdeality deviceAt(const CellSheet &c, double n, double near = -1)
{
    AtIdeality d;
    d.n = n;
    const Solution atZero = solveAt(c, n, 0);
    if (!(atZero.miss > 0)) {
        d.s = atZero;
        return d;
    }
    const auto miss = [&](double Rs) { return solveAt(c, n, Rs).miss; };
    // The root lies below the pole vmp / imp; F is far below 0 just before it.
    double low = 0, fLow = atZero.miss;
    double high = c.vmp / c.imp * (1 - 1e-12), fHigh = NAN;
    if (near > 0 && near < high) {
        const double a = near * (1 - nearShare), b = std::min(near * (1 + nearShare), high);
        const double fa = miss(a);
        if (fa > 0) {
            low = a;
            fLow = fa;
            const double fb = miss(b);
            if (fb < 0) {
                high = b;
                fHigh = fb;
            } else {
                low = b;
                fLow = fb;
            }
        } else {
            high = a;
            fHigh = fa;
        }
    }
    if (std::isnan(fHigh))
        fHigh = miss(high);
    if (!(fHigh <= 0) || !std::isfinite(fHigh)) {
        d.s = atZero;
        return d;
    }
    d.Rs = fHigh == 0 ? high : bracketedRoot(miss, low, high, fLow, fHigh);
    d.s = solveAt(c, n, d.Rs);
    d.seriesFits = true;
    return d;
}

double smallestG(const CellSheet &c)
{
    return smallestShare * c.isc / c.voc;
}

bool feasible(const CellSheet &c, const AtIdeality &d)
{
    return d.seriesFits && d.s.G > smallestG(c) && d.s.a > 0;
}

// dvoc/dT of one cell from its currents at open circuit; see the top.
double voltageSlope(double IphSlope, double Io, double lnIoSlope, double Vt, double G, double voc, double T)
{
    const double xo = voc / Vt;
    const double diode = Io * std::exp(xo);
    const double dFdv = -diode / Vt - G;
    const double dFdT = IphSlope - Io * std::expm1(xo) * lnIoSlope + diode * xo / T;
    return -dFdT / dFdv;
}

double lnSaturationSlope(const model::TemperatureModel &m, double T, double Tcell)
{
    return 3 / Tcell + m.Eg / (k / q) * (1 - T * m.dEgdT) / (Tcell * Tcell);
}

// The cell's dvoc/dT at n from the solution there (Io exp(xo) = a).
double cellSlope(const CellSheet &c, const AtIdeality &d, const model::TemperatureModel &m)
{
    const double Vt = thermalVoltage(d.n);
    const double xo = c.voc / Vt;
    const double Io = d.s.a * std::exp(-xo);
    const double Iph = -d.s.a * std::expm1(-xo) + d.s.G * c.voc;
    return voltageSlope(Iph * m.alpha, Io, lnSaturationSlope(m, referenceT, referenceT), Vt, d.s.G, c.voc, referenceT);
}

void require(bool holds, const std::string &name, const char *rule)
{
    if (!holds)
        throw DatasheetRefusal(name, std::string("must ") + rule);
}

void checkSheet(const Datasheet &s, const IdealityBounds &b)
{
    for (const auto &[name, value] : {std::pair{"Isc", s.Isc}, {"Voc", s.Voc}, {"Imp", s.Imp}, {"Vmp", s.Vmp}})
        require(std::isfinite(value) && value > 0, name, "be a finite number greater than 0");
    require(s.cells >= 1 && s.cells <= model::maximumCells, "cells", model::cellsRule);
    if (s.alphaSc)
        require(std::isfinite(*s.alphaSc), "alpha_sc", "be a finite number");
    if (s.betaVoc)
        require(std::isfinite(*s.betaVoc), "beta_voc", "be a finite number");
    if (s.S)
        require(std::isfinite(*s.S) && *s.S > 0, "S", "be a finite number greater than 0");
    if (s.Eg)
        require(std::isfinite(*s.Eg) && *s.Eg > 0, "Eg", "be a finite number greater than 0");
    if (s.dEgdT)
        require(std::isfinite(*s.dEgdT), "dEgdT", "be a finite number");
    require(std::isfinite(b.low) && std::isfinite(b.high) && b.low > 0 && b.low < b.high, "n",
            "have finite bounds with 0 < low < high");
    if (!(s.Imp < s.Isc))
        throw DatasheetRefusal(DatasheetFault::CurrentOrder, "Imp (" + fp::shortestText(s.Imp) +
                                                                 " A) must be less than Isc (" +
                                                                 fp::shortestText(s.Isc) + " A)");
    if (!(s.Vmp < s.Voc))
        throw DatasheetRefusal(DatasheetFault::VoltageOrder, "Vmp (" + fp::shortestText(s.Vmp) +
                                                                 " V) must be less than Voc (" +
                                                                 fp::shortestText(s.Voc) + " V)");
}

// The largest fill factor of an ideal diode (Rs = 0, no shunt) of voc / Vt = x: the maximum of
// v (1 - expm1(v x) / expm1(x)) over v in (0, 1), where its derivative
// 1 - (expm1(v x) + v x exp(v x)) / expm1(x) falls from 1 to below 0.
double idealFillFactor(double x)
{
    const auto slope = [x](double v) { return 1 - (std::expm1(v * x) + v * x * std::exp(v * x)) / std::expm1(x); };
    const double v = bracketedRoot(slope, 0, 1, slope(0), slope(1));
    return v * (1 - std::expm1(v * x) / std::expm1(x));
}

std::string digits(double value)
{
    return fp::significantText(value, 6);
}

// Refuses a datasheet that no n of the bounds reproduces, naming what stops it.
void refuseAtLowest(const CellSheet &c, const Datasheet &s, const IdealityBounds &b, const AtIdeality &d)
{
    const double fillFactor = s.Imp * s.Vmp / (s.Isc * s.Voc);
    const double largest = idealFillFactor(c.voc / thermalVoltage(b.low));
    const std::string at = "n = " + fp::shortestText(b.low);
    if (fillFactor >= largest)
        throw DatasheetRefusal(DatasheetFault::FillFactor, "the fill factor " + digits(fillFactor) + " is above " +
                                                               digits(largest) + ", the largest a diode of " + at +
                                                               " allows");
    if (!d.seriesFits)
        throw DatasheetRefusal(DatasheetFault::SeriesResistance,
                               "no device with Rs >= 0 reproduces this datasheet (even at " + at + " it needs Rs < 0)");
    throw DatasheetRefusal(DatasheetFault::ShuntResistance,
                           "no device with Rsh > 0 reproduces this datasheet (even at " + at + " it needs Rsh <= 0)");
}

// The largest feasible n and the bound that sets it.
struct UpperEnd {
    AtIdeality at;
    DatasheetLimit limit = DatasheetLimit::IdealityHigh;
};

UpperEnd upperEnd(const CellSheet &c, const IdealityBounds &b, const AtIdeality &lowest)
{
    UpperEnd end;
    end.at = deviceAt(c, b.high);
    if (feasible(c, end.at))
        return end;
    // Where Rs reaches 0: the closed-form miss at Rs = 0 crosses 0.
    double nTop = b.high;
    const double missHigh = solveAt(c, b.high, 0).miss;
    if (!(missHigh > 0)) {
        const double missLow = solveAt(c, b.low, 0).miss;
        nTop = bracketedRoot([&](double n) { return solveAt(c, n, 0).miss; }, b.low, b.high, missLow, missHigh);
        end.limit = DatasheetLimit::SeriesResistance;
        // Just below the crossing, so that the root's Rs is 0 or barely above.
        end.at = deviceAt(c, nTop);
        if (!end.at.seriesFits) {
            end.at.Rs = 0;
            end.at.seriesFits = true;
        }
        if (feasible(c, end.at))
            return end;
    }
    // Where G reaches twice its smallest value below nTop (a device that fails otherwise, as one
    // whose Io would be negative, counts as below it): G there is a difference of numbers some
    // 1e10 times larger, and twice the bound keeps its rounding on the feasible side.
    double near = -1;
    const auto shunt = [&](double n) {
        const AtIdeality d = deviceAt(c, n, near);
        if (d.seriesFits)
            near = d.Rs;
        return feasible(c, d) ? d.s.G / (2 * smallestG(c)) - 1 : -1.0;
    };
    const double n = rootBracket(shunt, b.low, nTop, shunt(b.low), shunt(nTop)).first;
    end.at = deviceAt(c, n);
    end.limit = DatasheetLimit::ShuntResistance;
    if (!feasible(c, end.at))
        end.at = lowest;
    return end;
}

} // namespace

DatasheetRefusal::DatasheetRefusal(DatasheetFault fault, const std::string &message)
    : std::invalid_argument(message)
    , m_fault(fault)
{
}

DatasheetRefusal::DatasheetRefusal(const std::string &field, const std::string &rule)
    : std::invalid_argument(field + ' ' + rule)
    , m_fault(DatasheetFault::Value)
    , m_field(field)
    , m_rule(rule)
{
}

model::TemperatureModel datasheetTemperatureModel(const Datasheet &sheet)
{
    model::TemperatureModel m;
    if (sheet.alphaSc)
        m.alpha = *sheet.alphaSc / sheet.Isc;
    if (sheet.Eg)
        m.Eg = *sheet.Eg;
    if (sheet.dEgdT)
        m.dEgdT = *sheet.dEgdT;
    return m;
}

double openCircuitSlope(const model::DeviceParameters &device)
{
    model::DeviceParameters d = device;
    d.second = {};
    const model::CellParameters op = model::operatingCell(d);
    const model::ExactCell cell(op);
    const double voc = cell.voltage(0);
    const double G = d.conditions.G / model::cell::referenceIrradiance;
    const double Vt = op.n * k * op.T / q;
    return d.conditions.cells * voltageSlope(d.cell.Jph * op.S * G * d.temperature.alpha, op.Jo * op.S,
                                             lnSaturationSlope(d.temperature, d.cell.T, op.T), Vt, 1 / op.Rsh, voc,
                                             op.T);
}

DatasheetDevice deviceFromDatasheet(const Datasheet &sheet, const IdealityBounds &bounds)
{
    checkSheet(sheet, bounds);
    const double N = sheet.cells;
    const CellSheet c{sheet.Isc, sheet.Voc / N, sheet.Imp, sheet.Vmp / N};
    const model::TemperatureModel temperature = datasheetTemperatureModel(sheet);

    const AtIdeality lowest = deviceAt(c, bounds.low);
    if (!feasible(c, lowest))
        refuseAtLowest(c, sheet, bounds, lowest);
    const UpperEnd upper = upperEnd(c, bounds, lowest);

    DatasheetDevice result;
    AtIdeality chosen;
    if (sheet.betaVoc) {
        const double target = *sheet.betaVoc / N;
        double near = -1;
        const auto miss = [&](double n) {
            const AtIdeality d = deviceAt(c, n, near);
            if (d.seriesFits)
                near = d.Rs;
            return cellSlope(c, d, temperature) - target;
        };
        const double missLow = cellSlope(c, lowest, temperature) - target;
        const double missHigh = cellSlope(c, upper.at, temperature) - target;
        if (missLow == 0 || missHigh == 0 || (missLow > 0) != (missHigh > 0)) {
            chosen = deviceAt(c, bracketedRoot(miss, lowest.n, upper.at.n, missLow, missHigh));
            if (!feasible(c, chosen))
                chosen = std::abs(missLow) < std::abs(missHigh) ? lowest : upper.at;
        } else if (std::abs(missLow) < std::abs(missHigh)) {
            chosen = lowest;
            result.limit = DatasheetLimit::IdealityLow;
        } else {
            chosen = upper.at;
            result.limit = upper.limit;
        }
        // A device on a bound (Rs = 0, say) may meet the coefficient all the same.
        if (std::abs(std::min(std::abs(missLow), std::abs(missHigh))) <= metCoefficient * std::abs(target))
            result.limit = DatasheetLimit::None;
    } else if (defaultIdeality < lowest.n) {
        chosen = lowest;
        result.limit = DatasheetLimit::IdealityLow;
    } else if (defaultIdeality > upper.at.n) {
        chosen = upper.at;
        result.limit = upper.limit;
    } else {
        chosen = deviceAt(c, defaultIdeality);
        if (!feasible(c, chosen)) {
            chosen = upper.at;
            result.limit = upper.limit;
        }
    }

    const double Vt = thermalVoltage(chosen.n);
    const double xo = c.voc / Vt;
    const double S = sheet.S.value_or(1);
    model::DeviceParameters &d = result.device;
    d.cell.S = S;
    d.cell.Jo = chosen.s.a * std::exp(-xo) / S;
    d.cell.Jph = (-chosen.s.a * std::expm1(-xo) + chosen.s.G * c.voc) / S;
    d.cell.Rs = chosen.Rs;
    d.cell.Rsh = 1 / chosen.s.G;
    d.cell.n = chosen.n;
    d.cell.T = referenceT;
    d.temperature = temperature;
    d.conditions.cells = sheet.cells;
    result.figures = model::ExactDevice(d).figures();
    result.betaVoc = N * cellSlope(c, chosen, temperature);
    result.defaultArea = !sheet.S;
    result.defaultAlpha = !sheet.alphaSc;
    return result;
}

} // namespace fit
