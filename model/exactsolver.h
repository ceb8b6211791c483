#pragma once
// The exact solver of every cell equation of the form (the sign of cellmodel.h: the current is
// negative while the cell delivers power; x = V - Rs I is the junction voltage)
//
//     I = load(x) - Iph,      load(x) = nonlinear(x) + ohmic(x),
//
// where the load is what the junction draws: its diodes, its shunt and, in a cell with reverse
// breakdown, the breakdown current. ExactSolver finds the current at a terminal voltage, the
// junction voltage at which the load carries a given current (and so the voltage at a current),
// the maximum power point, the figures and curves; an equation only says what its load is and
// where its solutions lie.
//
// What an equation E gives (each a const member; a direction it is not solved in may be left out):
//     double Rs() const;                 series resistance, ohm, 0 or greater
//     double Iph() const;                photocurrent, A
//     double Vt() const;                 n k T / q of the leading diode, V (the first guess of the
//                                        maximum power point)
//     JunctionLoad load(double x) const; the load at junction voltage x, below
//     Bracket currentBracket(double V) const;        the current at V (asked only when Rs > 0)
//     Bracket junctionBracket(double through) const; the x where load(x) = through
// or, in place of the two brackets, closed forms so close that plain Newton steps finish them
// (the one-diode cell's Lambert W):
//     double closedFormCurrent(double V) const;
//     double closedFormJunction(double through) const;
//
// The walk along a solution keeps these invariants:
// - The load rises in x (slope > 0); so g(I) = I - load(V - Rs I) + Iph rises in I, and
//   load(x) - through rises in x: each direction has one solution, and a point's sign says on
//   which side of it the point lies.
// - A bracket always holds its solution: each point replaces the end its sign names, and a
//   Newton step that leaves the bracket, or that neither halves it nor is half the step
//   before the last (a search converging from one side leaves the far end where it is), is
//   replaced by the midpoint, so bracketedSteps steps take any bracket of doubles to its last
//   bits. Where the load is convex (diodes, shunt), Newton started where x lies above the
//   solution moves monotonically to it and no midpoint is taken; where it is not (the
//   breakdown's knee) the midpoints carry the search.
// - A step ends a search when the next one would be below half an ulp (its size follows from
//   the curvature, of either sign, while the step moves x by little against 1 / rate), or when
//   it is within the rounding of one evaluation of the equation, which no step improves on.
// - The power is a function of the junction voltage alone, and the maximum power point is the one
//   sign change of its derivative between x = 0 and open circuit, found by Newton kept inside
//   that bracket in the same way (maximumPowerJunction).
//
// An equation plugs in as, for example, a diode with a shunt solved for the junction voltage:
//
//     struct ShuntedDiode {
//         double Io, Vt_, G; // A, V, 1/ohm
//         double Rs() const { return 0; }
//         double Iph() const { return 0; }
//         double Vt() const { return Vt_; }
//         JunctionLoad load(double x) const
//         {
//             const DiodeCurrent d = diodeCurrent(Io, std::log(Io), x / Vt_);
//             const double dD = d.D / Vt_;
//             return {d.Dm1, x * G, dD + G, dD / Vt_, dD / Vt_ / Vt_, 1 / Vt_};
//         }
//         Bracket junctionBracket(double through) const // the diode alone, or the shunt alone
//         {
//             const double x = through > 0 ? Vt_ * std::log1p(through / Io) : through / G;
//             return through > 0 ? Bracket{0, x, x} : Bracket{x, 0, 0};
//         }
//     };
//     const double x = ExactSolver(ShuntedDiode{1e-12, 0.0259, 1e-3}).junctionVoltage(0.01);

#include "model/cellmodel.h"
#include "model/exactcell.h"
#include "model/figuretracker.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <limits>
#include <vector>

namespace model {

/// The load of a cell equation at one junction voltage x.
struct JunctionLoad {
    double nonlinear; ///< the diodes' (and any breakdown's) current, each term within 4 ulp, A
    double ohmic;     ///< the ohmic shunt's x / Rsh, A
    double slope;     ///< d load / dx, 1/ohm, above 0
    double curvature; ///< d2 load / dx2 (below 0 where the load is concave), A/V^2
    double third;     ///< d3 load / dx3, A/V^3
    double rate;      ///< 1/V at least curvature / slope: 1 / Vt of the steepest diode
};

/// Where a solution lies: lo <= solution <= hi, and the point a search starts from.
struct Bracket {
    double lo;
    double hi;
    double start;
};

/// A diode's exponential terms at y = x / Vt: D = Io e^y and Dm1 = Io (e^y - 1), the latter from
/// expm1 near 0 so that small currents keep their digits; beyond e^700 Io e^y is one exponential.
struct DiodeCurrent {
    double D;
    double Dm1;
};

/// A diode's current at y = x / Vt, with Io its saturation current (A) and lnIo its logarithm.
inline DiodeCurrent diodeCurrent(double Io, double lnIo, double y)
{
    if (std::fabs(y) < 1) {
        const double Dm1 = Io * std::expm1(y);
        return {Io + Dm1, Dm1};
    }
    const double D = y < 700 ? Io * std::exp(y) : std::exp(lnIo + y);
    return {D, D - Io};
}

/// One step of a bracketed Newton search from a point: the sign of the function there (the end
/// of the bracket the point replaces; 0 is the solution), the Newton step's point, and whether
/// that point is the solution to its last bits.
struct NewtonProposal {
    double sign;
    double next;
    bool converged;
};

/// The Newton step at x of a function rising through its root: its value there, its slope
/// (above 0), its curvature (NaN when not known), the rounding of one evaluation of the value and
/// the rate (1/V) at which its steepest term changes. The step ends a search when the next one
/// would be below half an ulp, or when it is within the rounding of the value, which no step
/// improves on.
inline NewtonProposal newtonProposal(double x, double value, double slope, double curvature, double noise, double rate)
{
    const double dx = value / slope;
    const double next = x - dx;
    const double move = std::fabs(dx) * rate;
    const double after = std::fabs(curvature) / (2 * slope) * dx * dx;
    const bool converged = std::isfinite(dx) && ((move <= 1e-3 && after <= 0x1p-54 * std::fabs(next)) ||
                                                 (move < 0.1 && std::fabs(dx) <= 4 * noise / slope));
    return {value, next, converged};
}

/// A bracketed search halves its bracket, or its step, at least every other step, so this many
/// steps take any bracket of doubles to its last bits.
inline constexpr int bracketedSteps = 300;

/// The safeguarded Newton search: [lo, hi] holds the solution throughout; a step that leaves it,
/// or that neither halves it nor is half the step before the last, is replaced by its midpoint.
/// `propose(x)` gives a NewtonProposal at x.
template <class Propose>
double bracketedNewton(double lo, double hi, double x, Propose propose)
{
    constexpr double eps = std::numeric_limits<double>::epsilon();
    double width = hi - lo, widthBefore = 2 * width;
    double step = width, stepBefore = 2 * width;
    for (int i = 0; i < bracketedSteps && lo < hi; ++i) {
        const NewtonProposal p = propose(x);
        if (p.sign < 0)
            lo = x;
        else if (p.sign > 0)
            hi = x;
        else
            return x;
        if (p.converged && p.next >= lo && p.next <= hi)
            return p.next;
        double next = p.next;
        if (!(next > lo && next < hi) || (hi - lo > widthBefore / 2 && std::fabs(next - x) > stepBefore / 2))
            next = lo + (hi - lo) / 2;
        if (next == x || hi - lo <= 2 * eps * std::max(std::fabs(lo), std::fabs(hi)))
            return next;
        widthBefore = width;
        width = hi - lo;
        stepBefore = step;
        step = std::fabs(next - x);
        x = next;
    }
    return x;
}

/// An equation whose solutions start from closed forms rather than brackets.
// clang-format off
template <class Equation>
concept HasClosedForm = requires(const Equation &e, double v) {
    { e.closedFormCurrent(v) } -> std::convertible_to<double>;
    { e.closedFormJunction(v) } -> std::convertible_to<double>;
};
// clang-format on

/// The exact solution of one cell equation (see the top of this file for what it must give).
template <class Equation>
class ExactSolver {
public:
    /// A current after a Newton step at one voltage, the residual g before it, and the first three
    /// derivatives of the current in V there, which start the next point of a curve.
    struct Step {
        double I;
        double g;
        double slope;
        double curvature;
        double third;
        bool converged;
    };
    /// A walk along a curve: the last point solved and its voltage.
    struct CurveWalk {
        Step last{0, 0, 0, 0, 0, false};
        double lastV = 0;
    };

    explicit ExactSolver(const Equation &equation)
        : m_e(equation)
    {
    }

    /// The model current at terminal voltage V, A.
    double current(double V) const
    {
        if (m_e.Rs() == 0)
            return currentAtJunction(V);
        if constexpr (HasClosedForm<Equation>)
            return polish(V, m_e.closedFormCurrent(V), closedFormSteps).I;
        else
            return bracketedCurrent(V);
    }

    /// The junction voltage at which the load carries `through` = I + Iph, V.
    double junctionVoltage(double through) const
    {
        const auto step = [&](double x) { return junctionStep(through, x); };
        if constexpr (HasClosedForm<Equation>) {
            double x = m_e.closedFormJunction(through);
            for (int i = 0; i < closedFormSteps; ++i) {
                const NewtonProposal p = step(x);
                if (!std::isfinite(p.next))
                    break;
                x = p.next;
                if (p.converged)
                    break;
            }
            return x;
        } else {
            const Bracket b = m_e.junctionBracket(through);
            return bracketedNewton(b.lo, b.hi, b.start, step);
        }
    }

    /// The terminal voltage at model current I, V.
    double voltage(double I) const { return junctionVoltage(I + m_e.Iph()) + m_e.Rs() * I; }

    /// dV/dI of the model current (-dV/dI of the delivered one) at junction voltage x, ohm.
    double slopeResistance(double x) const { return m_e.Rs() + 1 / m_e.load(x).slope; }

    /// dI/dV at terminal voltage V, 1/ohm.
    double conductance(double V) const { return 1 / slopeResistance(V - m_e.Rs() * current(V)); }

    /// The junction voltage of the maximum power point of a lit cell whose open-circuit junction
    /// voltage is xOpen, V.
    ///
    /// The model power P = V f(x), with f(x) = load(x) - Iph and V = x + Rs f, is a function of x
    /// alone, so no current is solved on the way: one load a step. It is least (the delivered
    /// power largest) where g = dP/dx = (1 + Rs f') f + V f' rises through 0, between x = 0
    /// (g = f (1 + 2 Rs f') < 0: the power rises all the way from there through short circuit)
    /// and open circuit (g = xOpen f' > 0). The ideal diode's maximum power point,
    /// xOpen - Vt ln(1 + xOpen / Vt), starts the bracketed Newton search;
    ///     g' = Rs f'' f + 2 (1 + Rs f') f' + V f'',  g'' = (V + Rs f) f''' + 3 f'' (1 + 2 Rs f')
    /// give its step and the size of the step after it.
    double maximumPowerJunction(double xOpen) const
    {
        const double Rs = m_e.Rs(), Vt = m_e.Vt();
        const double start = xOpen - Vt * std::log1p(xOpen / Vt);
        return bracketedNewton(0.0, xOpen, start > 0 && start < xOpen ? start : xOpen / 2, [&](double x) {
            const JunctionLoad j = m_e.load(x);
            const double f = j.nonlinear + j.ohmic - m_e.Iph();
            const double V = x + Rs * f;
            const double dV = 1 + Rs * j.slope;
            const double g = dV * f + V * j.slope;
            const double dg = Rs * j.curvature * f + 2 * dV * j.slope + V * j.curvature;
            const double ddg = (V + Rs * f) * j.third + 3 * j.curvature * (1 + 2 * Rs * j.slope);
            const double fNoise =
                eps * (m_e.Iph() + 4 * std::fabs(j.nonlinear) + std::fabs(j.ohmic) + std::fabs(x) * j.slope);
            const double noise = dV * fNoise + eps * (std::fabs(dV * f) + std::fabs(V * j.slope));
            if (!(dg > 0)) // no step to take: the search halves its bracket
                return NewtonProposal{g, std::numeric_limits<double>::quiet_NaN(), false};
            return newtonProposal(x, g, dg, ddg, noise, j.rate);
        });
    }

    /// Voc, Isc, the maximum power point, FF, efficiency (of a cell of `area` cm^2) and the two
    /// slope resistances; throws DomainError when they leave the double range.
    ExactFigures figures(double area) const
    {
        ExactFigures f;
        const double Iph = m_e.Iph();
        if (Iph == 0) {
            // A dark cell's curve passes through the origin: no power, no fill factor.
            f.Roc = f.Rsc = slopeResistance(0);
            return f;
        }
        const double xOpen = junctionVoltage(Iph);
        const double I0 = current(0);
        f.Voc = xOpen;
        f.Isc = -I0;
        f.Roc = slopeResistance(xOpen);
        f.Rsc = slopeResistance(-m_e.Rs() * I0);
        maximumPower(f);
        f.FF = f.Pmax / (f.Voc * f.Isc);
        f.efficiency = f.Pmax / (cell::lightPower * area) * figures::percent;
        // A lit cell has Voc, Isc, Vmp and Imp above 0, and as its curve is convex FF is at least
        // 1/4; anything else means a figure underflowed or overflowed, in cells whose products
        // leave the double range.
        const bool representable = f.Voc > 0 && f.Isc > 0 && f.Vmp > 0 && f.Imp > 0 && std::isnormal(f.Pmax) &&
                                   std::isnormal(f.Voc * f.Isc) && *f.FF >= 0.25 * (1 - 1e-9) && *f.FF <= 1 &&
                                   std::isfinite(f.efficiency) && std::isfinite(f.Roc) && std::isfinite(f.Rsc);
        if (!representable)
            throw DomainError(figuresBeyondDouble);
        return f;
    }

    /// The current at V, started from the walk's last point extrapolated along the curve's first
    /// three derivatives there (one Newton step then usually reaches the rounding); a start that
    /// does not settle within a few steps is solved afresh.
    double nextCurrent(double V, CurveWalk &walk) const
    {
        if (m_e.Rs() == 0)
            return current(V);
        Step s{0, 0, 0, 0, 0, false};
        if (walk.last.converged) {
            const Step &l = walk.last;
            const double dV = V - walk.lastV;
            s = polish(V, l.I + dV * (l.slope + dV * (l.curvature / 2 + dV * l.third / 6)), curveSteps);
        }
        if (!s.converged) {
            if constexpr (HasClosedForm<Equation>) {
                s = polish(V, m_e.closedFormCurrent(V), closedFormSteps);
            } else {
                // The bracketed value is the solution; the step there only gives its derivatives.
                const double I = bracketedCurrent(V);
                s = newtonStep(V, I);
                s.I = I;
                s.converged = true;
            }
        }
        walk.last = s;
        walk.lastV = V;
        return s.I;
    }

    /// Calls solved(i, I) with the current at voltage(i) for i = 0 .. count - 1. One point waits for
    /// the one before it, so a single walk leaves the processor idle while each exponential and
    /// division completes: the range is split into a few runs walked in step, whose points do not
    /// wait for each other and overlap.
    template <class Voltage, class Solved>
    void walk(std::size_t count, Voltage voltage, Solved solved) const
    {
        constexpr std::size_t runs = 4;
        const std::size_t length = (count + runs - 1) / runs;
        CurveWalk walks[runs];
        for (std::size_t j = 0; j < length; ++j) {
            for (std::size_t run = 0; run < runs; ++run) {
                const std::size_t i = run * length + j;
                if (i < count) {
                    const double V = voltage(i);
                    solved(i, V, nextCurrent(V, walks[run]));
                }
            }
        }
    }

    /// The currents at from + i * step for i = first .. first + count - 1.
    std::vector<CurvePoint> curve(double from, double step, std::size_t first, std::size_t count) const
    {
        std::vector<CurvePoint> points(count);
        walk(
            count, [&](std::size_t i) { return from + static_cast<double>(first + i) * step; },
            [&](std::size_t i, double V, double I) {
                points[i] = {V, I};
            });
        return points;
    }

private:
    static constexpr double eps = std::numeric_limits<double>::epsilon();
    // Newton steps a value may take from a closed form before it is taken as is; from that start
    // one or two steps reach the rounding of the equation.
    static constexpr int closedFormSteps = 40;
    // Steps a curve point may take from the point before it before it is solved afresh.
    static constexpr int curveSteps = 3;

    double currentAtJunction(double x) const
    {
        const JunctionLoad j = m_e.load(x);
        return j.nonlinear - m_e.Iph() + j.ohmic;
    }

    // Newton on g(I) = I - f(V - Rs I), f(x) = load(x) - Iph. g rises (g' = 1 + Rs f') and, for a
    // convex load, is concave, so the steps are sure once close. A step ends the iteration when
    // the next one would be below half an ulp (its size is C dI^2 with C = Rs^2 f'' / 2 g', valid
    // while the step barely moves the exponential), or when it is within the rounding of one
    // evaluation of g, which no step can improve on. Far on the exponential's side every step
    // moves x by about Vt and that rounding is large; so no step of a tenth of Vt or more ends
    // the iteration.
    Step newtonStep(double V, double I) const
    {
        const double Rs = m_e.Rs();
        const double x = V - Rs * I;
        const JunctionLoad j = m_e.load(x);
        const double g = I - (j.nonlinear - m_e.Iph() + j.ohmic);
        const double fp = j.slope;
        const double r = 1 / (1 + Rs * fp); // 1 / g'
        const double dI = g * r;
        if (!(r > 0 && std::isfinite(dI))) // the start lies where the exponential overflows
            return {I, std::isnan(g) ? -1.0 : g, 0, 0, 0, false};
        const double I1 = I - dI;
        const double next = 0.5 * Rs * Rs * std::fabs(j.curvature) * r * dI * dI;
        const double move = Rs * std::fabs(dI) * j.rate;
        bool converged = move <= 1e-3 && next <= 0x1p-54 * std::fabs(I1);
        if (!converged && move < 0.1) {
            const double noise = eps * (std::fabs(I1) + m_e.Iph() + 4 * std::fabs(j.nonlinear) + std::fabs(j.ohmic) +
                                        (std::fabs(V) + Rs * std::fabs(I)) * fp);
            converged = std::fabs(dI) <= 4 * noise * r;
        }
        // dI/dV = f' / g', d2I/dV2 = f'' / g'^3, d3I/dV3 = (f''' g' - 3 Rs f''^2) / g'^5.
        const double r3 = r * r * r;
        const double third = (j.third - 3 * Rs * j.curvature * j.curvature * r) * r3 * r;
        return {I1, g, fp * r, j.curvature * r3, third, converged};
    }

    Step polish(double V, double I, int maxSteps) const
    {
        Step s{I, 0, 0, 0, 0, false};
        for (int i = 0; i < maxSteps && !s.converged; ++i)
            s = newtonStep(V, s.I);
        return s;
    }

    double bracketedCurrent(double V) const
    {
        const Bracket b = m_e.currentBracket(V);
        return bracketedNewton(b.lo, b.hi, b.start, [&](double I) {
            const Step s = newtonStep(V, I);
            return NewtonProposal{s.g, s.I, s.converged};
        });
    }

    // Newton on phi(x) = load(x) - through, which rises (and is convex for diodes and a shunt),
    // ending as newtonStep does.
    NewtonProposal junctionStep(double through, double x) const
    {
        const JunctionLoad j = m_e.load(x);
        const double noise = eps * (4 * std::fabs(j.nonlinear) + std::fabs(x) * j.slope + std::fabs(through));
        return newtonProposal(x, j.nonlinear + j.ohmic - through, j.slope, j.curvature, noise, j.rate);
    }

    // The maximum power point from its junction voltage. V = x + Rs f(x) magnifies the rounding of
    // x by 1 + Rs f': where the series resistance carries the curve (a few times 1 / f' or more),
    // the search ends on V itself.
    void maximumPower(ExactFigures &f) const
    {
        const double Rs = m_e.Rs();
        const double x = maximumPowerJunction(f.Voc);
        const JunctionLoad j = m_e.load(x);
        double I = j.nonlinear - m_e.Iph() + j.ohmic;
        double V = x + Rs * I;
        if (Rs * j.slope > 3)
            V = maximumPowerTerminal(V, f.Voc, I);
        f.Vmp = V;
        f.Imp = -I;
        f.Pmax = V * -I;
    }

    // The power -V I is largest where h = -dP/dV = I + V dI/dV changes sign, from -Isc at 0 V to
    // Voc dI/dV at Voc. A Newton search on h from V, kept inside that bracket and halving it when
    // a step leaves it or shrinks too slowly; each current comes from the one before it. Gives
    // the voltage and sets I to the current there.
    double maximumPowerTerminal(double V, double Voc, double &I) const
    {
        const double Rs = m_e.Rs();
        CurveWalk walk;
        double lo = 0, hi = Voc;
        if (!(V > lo && V < hi))
            V = Voc / 2;
        double lastStep = hi - lo, stepBefore = lastStep;
        for (int i = 0; i < 200; ++i) {
            I = nextCurrent(V, walk);
            const JunctionLoad j = m_e.load(V - Rs * I);
            const double fp = j.slope;
            const double r = 1 / (1 + Rs * fp);
            const double h = I + V * fp * r;
            const double dh = 2 * fp * r + V * j.curvature * r * r * r;
            if (h < 0)
                lo = V;
            else if (h > 0)
                hi = V;
            else
                break;
            double next = V - h / dh;
            // A Newton step within the rounding of V ends the search even when it would leave the
            // bracket (V itself is then its edge): halving from there would only walk back to V.
            if (std::fabs(next - V) <= 4 * eps * V)
                break;
            if (!(next > lo && next < hi) || std::fabs(next - V) > stepBefore / 2)
                next = lo + (hi - lo) / 2;
            if (std::fabs(next - V) <= 4 * eps * V)
                break;
            stepBefore = lastStep;
            lastStep = std::fabs(next - V);
            V = next;
        }
        return V;
    }

    Equation m_e;
};

} // namespace model
