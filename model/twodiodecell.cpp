#include "model/twodiodecell.h"

#include "model/cellmodel.h"
#include "model/exactsolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace model {

namespace {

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

// Both diodes and the shunt: Io (e^(x/Vt) - 1) + Io2 (e^(x/Vt2) - 1) + x / Rsh; its solutions
// are bracketed by the one-diode cells'.
struct TwoDiodeCell::Equation {
    const TwoDiodeCell &c;

    double Rs() const { return c.m_p.Rs; }
    double Iph() const { return c.m_Iph; }
    // The first diode's Vt taken back from 1 / Vt, which may differ from it in the last bit: the
    // maximum power search has always started from this one.
    double Vt() const { return 1 / c.m_invVt; }

    JunctionLoad load(double x) const
    {
        const DiodeCurrent a = diodeCurrent(c.m_Io, c.m_lnIo, x * c.m_invVt);
        const DiodeCurrent b = diodeCurrent(c.m_Io2, c.m_lnIo2, x * c.m_invVt2);
        const double da = a.D * c.m_invVt, db = b.D * c.m_invVt2;
        const double dda = da * c.m_invVt, ddb = db * c.m_invVt2;
        return {a.Dm1 + b.Dm1,
                x * c.m_G,
                da + db + c.m_G,
                dda + ddb,
                dda * c.m_invVt + ddb * c.m_invVt2,
                std::max(c.m_invVt, c.m_invVt2)};
    }

    // Why the search always ends at the solution: h(x) = x + Rs f(x) - V rises in the junction
    // voltage x, and the second diode's current has the sign of x. At the junction voltage x1 of
    // the first diode alone, h(x1) = Rs Io2 (e^(x1/Vt2) - 1), of the sign of x1, while h(0) is the
    // same for both cells; so the solution lies between x = 0 (I = V / Rs) and x1, and likewise
    // between 0 and the second diode's x2. Starting from the bound nearer x = 0, where g is below
    // 0 for a forward junction, the concave g's Newton steps rise monotonically to the solution
    // and the bisection is never needed there.
    Bracket currentBracket(double V) const
    {
        const double I1 = c.m_first.current(V), I2 = c.m_secondAlone->current(V);
        const double zero = V / c.m_p.Rs;
        if (I1 <= zero) {
            const double I = std::max(I1, I2);
            return {I, zero, I};
        }
        const double I = std::min(I1, I2);
        return {zero, I, I};
    }

    // As for the current, the solution lies between 0 and either diode's own junction voltage (a
    // closed form); from the bound nearer 0, phi's Newton steps fall monotonically to it for
    // through > 0, and a bracket keeps them for through < 0.
    Bracket junctionBracket(double through) const
    {
        if (through == 0)
            return {0, 0, 0};
        const double x1 = c.m_firstJunction->voltage(through), x2 = c.m_secondJunction->voltage(through);
        if (through > 0) {
            const double x = std::min(x1, x2);
            return {0, x, x};
        }
        const double x = std::max(x1, x2);
        return {x, 0, x};
    }
};

auto TwoDiodeCell::solver() const
{
    return ExactSolver(Equation{*this});
}

double TwoDiodeCell::current(double V) const
{
    if (!m_secondAlone)
        return m_first.current(V);
    return solver().current(V);
}

double TwoDiodeCell::conductance(double V) const
{
    if (!m_secondAlone)
        return m_first.conductance(V);
    return solver().conductance(V);
}

double TwoDiodeCell::voltage(double I) const
{
    if (!m_secondAlone)
        return m_first.voltage(I);
    return solver().voltage(I);
}

ExactFigures TwoDiodeCell::figures() const
{
    if (!m_secondAlone)
        return m_first.figures();
    return solver().figures(m_p.S);
}

std::vector<CurvePoint> TwoDiodeCell::curve(double from, double step, std::size_t count) const
{
    return curve(from, step, 0, count);
}

std::vector<CurvePoint> TwoDiodeCell::curve(double from, double step, std::size_t first, std::size_t count) const
{
    if (!m_secondAlone)
        return m_first.curve(from, step, first, count);
    return solver().curve(from, step, first, count);
}

} // namespace model
