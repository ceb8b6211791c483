#include "circuit/breakdowncell.h"

#include "circuit/bracketedroot.h"
#include "model/cellmodel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace circuit {

namespace {

constexpr double eps = std::numeric_limits<double>::epsilon();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Newton steps a walk along a curve tries from the solution before it, unbracketed.
constexpr int walkSteps = 3;

} // namespace

BreakdownCell::BreakdownCell(const CellConstants &constants)
    : m_c(constants)
    , m_lnIo(std::log(constants.Io))
    , m_invVt(1 / constants.Vt)
    , m_lnIo2(constants.Io2 > 0 ? std::log(constants.Io2) : 0)
    , m_invVt2(1 / constants.Vt2)
{
    // Without a conductance to scale, the breakdown term is no term (and has no pole).
    if (!(m_c.Gbr > 0))
        m_c.breakdown.a = 0;
    m_aGbr = m_c.breakdown.a * m_c.Gbr;
    m_invVbr = 1 / m_c.breakdown.Vbr;
    m_onePlusInvM = 1 + 1 / m_c.breakdown.m;
    m_f0 = junction(0).I;
}

BreakdownCell BreakdownCell::fromOperatingCell(const model::CellParameters &p, const model::SecondDiode &second,
                                               double G, double RshReference, const Breakdown &breakdown)
{
    CellConstants c;
    c.Iph = p.Jph * p.S;
    c.Io = p.Jo * p.S;
    c.Vt = model::thermalVoltage(p.n, p.T);
    c.Io2 = second.Jo2 * p.S;
    c.Vt2 = model::thermalVoltage(second.n2, p.T);
    c.Rs = p.Rs;
    c.Gsh = G > 0 ? 1 / p.Rsh : 0;
    c.Gbr = 1 / RshReference;
    c.breakdown = breakdown;
    return BreakdownCell(c);
}

// Each term with its first three derivatives in x. The diodes' e^y - 1 comes from expm1 near 0,
// so that a dark cell's small currents keep their digits, and beyond e^700 as one exponential
// (model::diodeCurrent). With w = 1 - x/Vbr and c = m / (Vbr w) (so that (w^-m)' = c w^-m and
// c' = c^2 / m), the breakdown term B = k x with k = a Gbr w^-m has B' = k (1 + c x),
// B'' = k c (2 + c x (1 + 1/m)) and B''' = k c^2 (1 + 1/m) (3 + c x (1 + 2/m)); its slope changes
// over about |x - Vbr| / m, so its rate is |c|. The recombination term R = K / d with
// d = NsVbi - x has R' = R / d, R'' = 2 R' / d and R''' = 3 R'' / d.
// Inlined into its two callers: a call per evaluation costs a walk along a string a fifth of its time.
[[gnu::always_inline]] inline model::JunctionLoad BreakdownCell::terms(double x, double &rounding) const
{
    model::JunctionLoad l{0, m_c.Gsh * x, m_c.Gsh, 0, 0, 0};
    rounding = 0;
    const auto diode = [&](double Io, double lnIo, double invVt) {
        const model::DiodeCurrent d = model::diodeCurrent(Io, lnIo, x * invVt);
        const double dD = d.D * invVt;
        l.nonlinear += d.Dm1;
        l.slope += dD;
        l.curvature += dD * invVt;
        l.third += dD * invVt * invVt;
        rounding += 4 * std::fabs(d.Dm1);
        l.rate = std::max(l.rate, invVt);
    };
    diode(m_c.Io, m_lnIo, m_invVt);
    if (m_c.Io2 > 0)
        diode(m_c.Io2, m_lnIo2, m_invVt2);
    const Breakdown &b = m_c.breakdown;
    if (b.a > 0) {
        const double u = x * m_invVbr;
        const double lnw = std::log1p(-u);
        const double k = m_aGbr * std::exp(-b.m * lnw);
        const double c = b.m * m_invVbr / (1 - u);
        l.nonlinear += k * x;
        l.slope += k * (1 + c * x);
        l.curvature += k * c * (2 + c * x * m_onePlusInvM);
        l.third += k * c * c * m_onePlusInvM * (3 + c * x * (m_onePlusInvM + 1 / b.m));
        rounding += (4 + b.m * std::fabs(lnw)) * std::fabs(k * x);
        l.rate = std::max(l.rate, std::fabs(c));
    }
    if (m_c.recombination > 0) {
        const double d = m_c.NsVbi - x;
        const double R = m_c.recombination / d;
        l.nonlinear += R;
        l.slope += R / d;
        l.curvature += 2 * R / (d * d);
        l.third += 6 * R / (d * d * d);
        rounding += 2 * std::fabs(R);
        l.rate = std::max(l.rate, 2 / d);
    }
    return l;
}

model::JunctionLoad BreakdownCell::load(double x) const
{
    double rounding;
    return terms(x, rounding);
}

JunctionPoint BreakdownCell::junction(double x) const
{
    double rounding;
    const model::JunctionLoad l = terms(x, rounding);
    return {l.nonlinear + (l.ohmic - m_c.Iph),
            l.slope,
            l.curvature,
            l.third,
            eps * (rounding + m_c.Iph + std::fabs(l.ohmic)),
            l.rate};
}

// Every term but the ohmic shunt rises with x and is 0 at x = 0, the recombination term aside,
// which rises too. So f(x) >= f(0) + Io (e^(x/Vt) - 1) above 0 (each diode alone bounds x from
// above) and f(x) <= f(0) + Gsh x below 0. Below 0 without a shunt, or where that bound passes
// Vbr, the bracket's lower end walks towards the pole at Vbr (breakdown) or out to -inf.
double BreakdownCell::upperJunction(double I) const
{
    const double f0 = m_f0;
    if (I < f0)
        return 0;
    const auto bound = [&](double Io, double Vt) {
        const double ratio = (I - f0) / Io;
        return Vt * (ratio < 1e300 ? std::log1p(ratio) : (std::log(I - f0) - std::log(Io)) * (1 + 4 * eps));
    };
    double hi = bound(m_c.Io, m_c.Vt);
    if (m_c.Io2 > 0)
        hi = std::min(hi, bound(m_c.Io2, m_c.Vt2));
    return std::min(hi, m_c.NsVbi);
}

JunctionBracket BreakdownCell::bracket(double I) const
{
    const double f0 = m_f0;
    if (I >= f0)
        return {0, upperJunction(I)};
    const Breakdown &b = m_c.breakdown;
    if (m_c.Gsh > 0) {
        const double lo = (I - f0) / m_c.Gsh;
        if (!(b.a > 0) || lo > b.Vbr)
            return {lo, 0};
    }
    if (b.a > 0)
        return {towardBreakdown(I), 0};
    // No shunt and no breakdown: f falls to -Io - Io2 - Iph far below 0 and never beyond.
    if (I <= -m_c.Io - m_c.Io2 - m_c.Iph)
        return {-inf, -inf};
    double lo = -m_c.Vt;
    while (junction(lo).I > I && lo > -1e300)
        lo *= 2;
    return {lo, 0};
}

// f falls to -inf at the pole x = Vbr: halving the distance to it reaches any current.
double BreakdownCell::towardBreakdown(double I) const
{
    const double Vbr = m_c.breakdown.Vbr;
    double gap = -Vbr / 2;
    double x = Vbr + gap;
    while (junction(x).I > I && gap > 0) {
        gap /= 2;
        x = Vbr + gap;
    }
    return x;
}

JunctionSolution BreakdownCell::solve(double I, JunctionBracket b, double start) const
{
    if (b.lo == -inf)
        return {-inf, 0};
    const Root root = bracketedRoot(b.lo, b.hi, start, [&](double x) {
        const JunctionPoint p = junction(x);
        return Residual{p.I - I, p.dI, p.ddI, p.noise + eps * std::fabs(I), p.rate};
    });
    return {root.x, std::isnan(root.slope) ? junction(root.x).dI : root.slope};
}

// Forward, f is convex on the bracket and Newton from its upper end falls straight to the
// solution; in reverse, f is concave and Newton rises from the lower end.
JunctionSolution BreakdownCell::solveJunction(double I) const
{
    const JunctionBracket b = bracket(I);
    return solve(I, b, I >= m_f0 ? b.hi : b.lo);
}

// A few of the solver's Newton steps from the start, unbracketed while they stay inside the
// poles; a step's slope is carried to the point it reaches along the curvature, to the rounding
// of the step's square.
JunctionSolution BreakdownCell::solveJunction(double I, double start) const
{
    const auto inside = [&](double x) { return !(m_c.breakdown.a > 0 && !(x > m_c.breakdown.Vbr)) && x < m_c.NsVbi; };
    double x = start;
    for (int i = 0; i < walkSteps && std::isfinite(x) && inside(x); ++i) {
        const JunctionPoint p = junction(x);
        if (!(p.dI > 0))
            break;
        const model::NewtonProposal step =
            model::newtonProposal(x, p.I - I, p.dI, p.ddI, p.noise + eps * std::fabs(I), p.rate);
        if (step.converged) {
            if (!inside(step.next))
                break;
            return {step.next, p.dI - p.ddI * (x - step.next)};
        }
        x = step.next;
    }
    return solveJunction(I);
}

double BreakdownCell::slopeResistance(double x) const
{
    return m_c.Rs + 1 / junction(x).dI;
}

model::Bracket BreakdownCell::junctionBracket(double through) const
{
    const double I = through - m_c.Iph;
    const JunctionBracket b = bracket(I);
    return {b.lo, b.hi, I >= m_f0 ? b.hi : b.lo};
}

// V = x + Rs f(x) rises with x. Its solution lies between V and the open-circuit junction
// voltage xoc (where f = 0): below xoc the cell's current is negative and x = V - Rs I > V, above
// it the other way round. Ends beyond the poles are replaced by points walked towards them. The
// current I = (V - x) / Rs falls as x rises; the search starts from open circuit.
model::Bracket BreakdownCell::currentBracket(double V) const
{
    const Breakdown &b = m_c.breakdown;
    const double Rs = m_c.Rs;
    const double xoc = junctionVoltage(0);
    double lo = xoc, hi = xoc;
    if (V >= xoc) {
        hi = std::min(V, m_c.NsVbi);
    } else {
        lo = V;
        if (b.a > 0 && !(V > b.Vbr)) {
            double gap = -b.Vbr / 2;
            while (b.Vbr + gap + Rs * junction(b.Vbr + gap).I > V && gap > 0)
                gap /= 2;
            lo = b.Vbr + gap;
        }
    }
    return {(V - hi) / Rs, (V - lo) / Rs, (V - xoc) / Rs};
}

TerminalSolution BreakdownCell::solveTerminal(double V) const
{
    const Breakdown &b = m_c.breakdown;
    if (m_c.Rs == 0) {
        if ((b.a > 0 && !(V > b.Vbr)) || !(V < m_c.NsVbi))
            return {nan, nan, nan};
        const JunctionPoint p = junction(V);
        return {p.I, V, p.dI};
    }
    const double I = model::ExactSolver<const BreakdownCell &>(*this).current(V);
    const double x = V - m_c.Rs * I;
    return {I, x, junction(x).dI};
}

// The exact solver's search, from the open-circuit junction voltage; a dark cell has none.
double BreakdownCell::maximumPowerJunction() const
{
    const double xoc = junctionVoltage(0);
    if (!(xoc > 0) || !(m_f0 < 0))
        return xoc;
    return model::ExactSolver<const BreakdownCell &>(*this).maximumPowerJunction(xoc);
}

double currentAlong(const BreakdownCell &cell, double V, CurrentWalk &walk)
{
    if (cell.Rs() == 0)
        return cell.solveTerminal(V).I;
    return model::ExactSolver<const BreakdownCell &>(cell).nextCurrent(V, walk);
}

} // namespace circuit
