#include "model/twodiodecell.h"

#include "model/cellmodel.h"
#include "model/figuretracker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace model {

namespace {

constexpr double eps = std::numeric_limits<double>::epsilon();
// A bracketed search halves its bracket at least every other step, so this many steps take
// any bracket of doubles to its last bits.
constexpr int bracketedSteps = 300;
// Steps a curve point may take from the point before it before it is bracketed afresh.
constexpr int curveSteps = 3;

// One step of a bracketed Newton search from a point: the sign of the function there (which
// end of the bracket the point replaces; 0 is the solution), the Newton step's point, and
// whether that point is the solution to its last bits.
struct Proposal {
    double sign;
    double next;
    bool converged;
};

// The safeguarded Newton search of the current and of the junction voltage: [lo, hi] always
// holds the solution; a step that leaves it, or that does not halve it every other step, is
// replaced by its midpoint, so the bracket reaches its last bits within bracketedSteps.
template <class Propose>
double bracketedNewton(double lo, double hi, double x, Propose propose)
{
    double width = hi - lo, widthBefore = 2 * width;
    for (int i = 0; i < bracketedSteps && lo < hi; ++i) {
        const Proposal p = propose(x);
        if (p.sign < 0)
            lo = x;
        else if (p.sign > 0)
            hi = x;
        else
            return x;
        if (p.converged && p.next >= lo && p.next <= hi)
            return p.next;
        double next = p.next;
        if (!(next > lo && next < hi) || hi - lo > widthBefore / 2)
            next = lo + (hi - lo) / 2;
        if (next == x || hi - lo <= 2 * eps * std::max(std::fabs(lo), std::fabs(hi)))
            return next;
        widthBefore = width;
        width = hi - lo;
        x = next;
    }
    return x;
}

CellParameters alone(CellParameters p, double Jo, double n, double Jph, double Rs)
{
    p.Jo = Jo;
    p.n = n;
    p.Jph = Jph;
    p.Rs = Rs;
    return p;
}

const SecondDiode &checked(const SecondDiode &second)
{
    checkSecondDiode(second);
    return second;
}

} // namespace

void checkSecondDiode(const SecondDiode &second)
{
    if (!std::isfinite(second.Jo2) || second.Jo2 < 0)
        throw DomainError("Jo2", rule::nonNegative);
    if (!std::isfinite(second.n2) || second.n2 <= 0)
        throw DomainError("n2", rule::positive);
}

namespace {

// The exponential terms of one diode at y = x / Vt: Io (e^y - 1) from expm1 near 0, and
// Io e^y, beyond e^700 as one exponential.
struct Exponential {
    double D;
    double Dm1;
};

Exponential exponential(double Io, double lnIo, double y)
{
    if (std::fabs(y) < 1) {
        const double Dm1 = Io * std::expm1(y);
        return {Io + Dm1, Dm1};
    }
    const double D = y < 700 ? Io * std::exp(y) : std::exp(lnIo + y);
    return {D, D - Io};
}

} // namespace

// Both diodes' current at junction voltage x: Dm1 = Io (e^(x/Vt) - 1) + Io2 (e^(x/Vt2) - 1),
// D the same without the -1 terms, dD, ddD and dddD its derivatives in x; `rate` is the
// larger of 1/Vt and 1/Vt2, how fast the steeper exponential moves.
struct TwoDiodeCell::Diodes {
    double D;
    double Dm1;
    double dD;
    double ddD;
    double dddD;
    double rate;
};

// A current after a Newton step, the residual g = I - f(V - Rs I) before it, and the first
// three derivatives of I in V, which start the next point of a curve.
struct TwoDiodeCell::Step {
    double I;
    double g;
    double slope;
    double curvature;
    double third;
    bool converged;
};

struct TwoDiodeCell::CurveWalk {
    Step last{0, 0, 0, 0, 0, false};
    double lastV = 0;
};

TwoDiodeCell::TwoDiodeCell(const CellParameters &p, const SecondDiode &second)
    : m_p(p)
    , m_second(checked(second))
    , m_first(p)
{
    if (second.Jo2 == 0)
        return;
    m_secondAlone.emplace(alone(p, second.Jo2, second.n2, p.Jph, p.Rs));
    m_firstJunction.emplace(alone(p, p.Jo, p.n, 0, 0));
    m_secondJunction.emplace(alone(p, second.Jo2, second.n2, 0, 0));
    m_Io = p.Jo * p.S;
    m_lnIo = std::log(m_Io);
    m_invVt = 1 / thermalVoltage(p.n, p.T);
    m_Io2 = second.Jo2 * p.S;
    m_lnIo2 = std::log(m_Io2);
    m_invVt2 = 1 / thermalVoltage(second.n2, p.T);
    m_Iph = p.Jph * p.S;
    m_G = 1 / p.Rsh;
}

TwoDiodeCell::Diodes TwoDiodeCell::diodes(double x) const
{
    const Exponential a = exponential(m_Io, m_lnIo, x * m_invVt);
    const Exponential b = exponential(m_Io2, m_lnIo2, x * m_invVt2);
    const double da = a.D * m_invVt, db = b.D * m_invVt2;
    const double dda = da * m_invVt, ddb = db * m_invVt2;
    return {a.D + b.D, a.Dm1 + b.Dm1, da + db, dda + ddb, dda * m_invVt + ddb * m_invVt2, std::max(m_invVt, m_invVt2)};
}

// Newton on g(I) = I - f(V - Rs I), f(x) = both diodes - Iph + x / Rsh: g rises (g' = 1 + Rs f')
// and is concave, as for one diode, and the iteration ends as ExactCell's does: when the next
// step would be below half an ulp, or within the rounding of one evaluation of g.
TwoDiodeCell::Step TwoDiodeCell::newtonStep(double V, double I) const
{
    const double Rs = m_p.Rs;
    const double x = V - Rs * I;
    const Diodes d = diodes(x);
    const double g = I - (d.Dm1 - m_Iph + x * m_G);
    const double fp = d.dD + m_G;
    const double r = 1 / (1 + Rs * fp);
    const double dI = g * r;
    if (!(r > 0 && std::isfinite(dI))) // the exponential overflows here
        return {I, std::isnan(g) ? -1.0 : g, 0, 0, 0, false};
    const double I1 = I - dI;
    const double next = 0.5 * Rs * Rs * d.ddD * r * dI * dI;
    const double move = Rs * std::fabs(dI) * d.rate;
    bool converged = move <= 1e-3 && next <= 0x1p-54 * std::fabs(I1);
    if (!converged && move < 0.1) {
        const double noise = eps * (std::fabs(I1) + m_Iph + 4 * std::fabs(d.Dm1) + std::fabs(x) * m_G +
                                    (std::fabs(V) + Rs * std::fabs(I)) * fp);
        converged = std::fabs(dI) <= 4 * noise * r;
    }
    const double r3 = r * r * r;
    return {I1, g, fp * r, d.ddD * r3, (d.dddD - 3 * Rs * d.ddD * d.ddD * r) * r3 * r, converged};
}

// Why the search always ends at the solution: h(x) = x + Rs f(x) - V rises in the junction
// voltage x, and the second diode's current has the sign of x. At the junction voltage x1 of
// the first diode alone, h(x1) = Rs Io2 (e^(x1/Vt2) - 1), of the sign of x1, while h(0) is the
// same for both cells; so the solution lies between x = 0 (I = V / Rs) and x1, and likewise
// between 0 and the second diode's x2. That bracket of currents shrinks with every step: the
// sign of g says which end a point replaces; a Newton step that leaves the bracket, or does
// not halve it every other step, is replaced by its midpoint. Starting from the bound nearer
// x = 0, where g is below 0 for a forward junction, the concave g's Newton steps rise
// monotonically to the solution and the bisection is never needed there.
double TwoDiodeCell::bracketedCurrent(double V) const
{
    const double Rs = m_p.Rs;
    const double I1 = m_first.current(V), I2 = m_secondAlone->current(V);
    const double zero = V / Rs;
    double lo, hi, I;
    if (I1 <= zero) {
        lo = I = std::max(I1, I2);
        hi = zero;
    } else {
        hi = I = std::min(I1, I2);
        lo = zero;
    }
    return bracketedNewton(lo, hi, I, [&](double at) {
        const Step s = newtonStep(V, at);
        return Proposal{s.g, s.I, s.converged};
    });
}

double TwoDiodeCell::current(double V) const
{
    if (!m_secondAlone)
        return m_first.current(V);
    if (m_p.Rs == 0) {
        const Diodes d = diodes(V);
        return d.Dm1 - m_Iph + V * m_G;
    }
    return bracketedCurrent(V);
}

double TwoDiodeCell::conductance(double V) const
{
    if (!m_secondAlone)
        return m_first.conductance(V);
    return 1 / slopeResistance(V - m_p.Rs * current(V));
}

// The junction voltage where the diodes and the shunt carry `through` = I + Iph: phi(x) =
// both diodes + x / Rsh - through rises and is convex. As for the current, the solution lies
// between 0 and either diode's own junction voltage (a closed form); from the bound nearer 0,
// phi's Newton steps fall monotonically to it for through > 0, and a bracket keeps them for
// through < 0.
double TwoDiodeCell::junctionVoltage(double through) const
{
    if (through == 0)
        return 0;
    const double x1 = m_firstJunction->voltage(through), x2 = m_secondJunction->voltage(through);
    double lo, hi, x;
    if (through > 0) {
        lo = 0;
        hi = x = std::min(x1, x2);
    } else {
        lo = x = std::max(x1, x2);
        hi = 0;
    }
    return bracketedNewton(lo, hi, x, [&](double at) {
        const Diodes d = diodes(at);
        const double phi = d.Dm1 + at * m_G - through;
        const double dphi = d.dD + m_G;
        const double dx = phi / dphi;
        const double next = at - dx;
        const double noise = eps * (4 * std::fabs(d.Dm1) + std::fabs(at) * dphi + std::fabs(through)) / dphi;
        const double move = std::fabs(dx) * d.rate;
        const double after = d.ddD / (2 * dphi) * dx * dx;
        const bool converged = std::isfinite(dx) && ((move <= 1e-3 && after <= 0x1p-54 * std::fabs(next)) ||
                                                     (move < 0.1 && std::fabs(dx) <= 4 * noise));
        return Proposal{phi, next, converged};
    });
}

double TwoDiodeCell::voltage(double I) const
{
    if (!m_secondAlone)
        return m_first.voltage(I);
    return junctionVoltage(I + m_Iph) + m_p.Rs * I;
}

double TwoDiodeCell::slopeResistance(double x) const
{
    return m_p.Rs + 1 / (diodes(x).dD + m_G);
}

// As ExactCell's: the power is concave in V (I rises and is convex in V for two diodes as for
// one), so a Newton search on h = I + V dI/dV inside the bracket [0, Voc], halving it when a
// step leaves it or shrinks too slowly, finds its largest value.
void TwoDiodeCell::maximumPower(double Voc, ExactFigures &f) const
{
    CurveWalk walk;
    double lo = 0, hi = Voc;
    const double Vt = 1 / m_invVt;
    double V = Voc - Vt * std::log1p(Voc / Vt);
    if (!(V > lo && V < hi))
        V = Voc / 2;
    double I = 0, lastStep = hi - lo, stepBefore = lastStep;
    for (int i = 0; i < 200; ++i) {
        I = nextCurrent(V, walk);
        const Diodes d = diodes(V - m_p.Rs * I);
        const double fp = d.dD + m_G;
        const double r = 1 / (1 + m_p.Rs * fp);
        const double h = I + V * fp * r;
        const double dh = 2 * fp * r + V * d.ddD * r * r * r;
        if (h < 0)
            lo = V;
        else if (h > 0)
            hi = V;
        else
            break;
        double next = V - h / dh;
        if (!(next > lo && next < hi) || std::fabs(next - V) > stepBefore / 2)
            next = lo + (hi - lo) / 2;
        if (std::fabs(next - V) <= 4 * eps * V)
            break;
        stepBefore = lastStep;
        lastStep = std::fabs(next - V);
        V = next;
    }
    f.Vmp = V;
    f.Imp = -I;
    f.Pmax = V * -I;
}

ExactFigures TwoDiodeCell::figures() const
{
    if (!m_secondAlone)
        return m_first.figures();
    ExactFigures f;
    if (m_Iph == 0) {
        f.Roc = f.Rsc = slopeResistance(0);
        return f;
    }
    const double xOpen = junctionVoltage(m_Iph);
    const double I0 = current(0);
    f.Voc = xOpen;
    f.Isc = -I0;
    f.Roc = slopeResistance(xOpen);
    f.Rsc = slopeResistance(-m_p.Rs * I0);
    maximumPower(f.Voc, f);
    f.FF = f.Pmax / (f.Voc * f.Isc);
    f.efficiency = f.Pmax / (cell::lightPower * m_p.S) * figures::percent;
    const bool representable = f.Voc > 0 && f.Isc > 0 && f.Vmp > 0 && f.Imp > 0 && std::isnormal(f.Pmax) &&
                               std::isnormal(f.Voc * f.Isc) && *f.FF >= 0.25 * (1 - 1e-9) &&
                               *f.FF <= 1 && std::isfinite(f.efficiency) && std::isfinite(f.Roc) && std::isfinite(f.Rsc);
    if (!representable)
        throw DomainError(figuresBeyondDouble);
    return f;
}

// Each point starts from the one before it, extrapolated along the curve's first three
// derivatives; a start that does not settle within a few Newton steps is bracketed afresh.
double TwoDiodeCell::nextCurrent(double V, CurveWalk &walk) const
{
    if (m_p.Rs == 0)
        return current(V);
    Step s{0, 0, 0, 0, 0, false};
    if (walk.last.converged) {
        const Step &l = walk.last;
        const double dV = V - walk.lastV;
        s.I = l.I + dV * (l.slope + dV * (l.curvature / 2 + dV * l.third / 6));
        for (int i = 0; i < curveSteps && !s.converged; ++i)
            s = newtonStep(V, s.I);
    }
    if (!s.converged) {
        // The bracketed value is the solution; the step there only gives its derivatives.
        const double I = bracketedCurrent(V);
        s = newtonStep(V, I);
        s.I = I;
        s.converged = true;
    }
    walk.last = s;
    walk.lastV = V;
    return s.I;
}

std::vector<CurvePoint> TwoDiodeCell::curve(double from, double step, std::size_t count) const
{
    return curve(from, step, 0, count);
}

// Split into a few runs walked in step, as ExactCell's curve is, so that the points of
// different runs overlap in the processor.
std::vector<CurvePoint> TwoDiodeCell::curve(double from, double step, std::size_t first, std::size_t count) const
{
    if (!m_secondAlone)
        return m_first.curve(from, step, first, count);
    std::vector<CurvePoint> points(count);
    const auto at = [&](std::size_t i) { return from + static_cast<double>(first + i) * step; };
    constexpr std::size_t runs = 4;
    const std::size_t length = (count + runs - 1) / runs;
    CurveWalk walks[runs];
    for (std::size_t j = 0; j < length; ++j) {
        for (std::size_t run = 0; run < runs; ++run) {
            const std::size_t i = run * length + j;
            if (i < count)
                points[i] = {at(i), nextCurrent(at(i), walks[run])};
        }
    }
    return points;
}

} // namespace model
