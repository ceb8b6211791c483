#include "model/exactcell.h"

#include "model/cellmodel.h"
#include "model/exactsolver.h"
#include "model/parametertable.h"
#include "model/sweep.h"

#include <boost/math/special_functions/lambert_w.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace model {

namespace {

constexpr double eps = std::numeric_limits<double>::epsilon();

// W(e^L), the principal branch, for any L. Within the exponential's range Boost's W takes e^L
// itself; beyond it w + ln w = L is solved by Newton from its asymptotic start L - ln L, whose
// error ln L / L is below 1 % there, so two or three steps reach double precision.
double lambertW0OfExp(double L)
{
    if (L < 700)
        return boost::math::lambert_w0(std::exp(L));
    if (std::isinf(L))
        return L;
    double w = L - std::log(L);
    for (int i = 0; i < 8; ++i) {
        const double step = (w + std::log(w) - L) * w / (w + 1);
        w -= step;
        if (std::fabs(step) <= 2 * eps * w)
            break;
    }
    return w;
}

void checkParameters(const CellParameters &p)
{
    for (const ParameterField &field : parameterFields)
        checkParameter(field, p.*field.value);
}

} // namespace

DomainError::DomainError(const std::string &field, const char *rule)
    : std::invalid_argument(field + " must " + rule)
    , m_field(field)
    , m_rule(rule)
{
}

// The name is text until the rule fails: most cells pass, and pass often.
void require(bool holds, const char *name, const char *rule)
{
    if (!holds)
        throw DomainError(name, rule);
}

void checkParameter(const ParameterField &field, double value)
{
    require(std::isfinite(value), field.name, rule::finite);
    // A cell may be dark and may have no series resistance; every other parameter divides.
    if (field.value == &CellParameters::Jph || field.value == &CellParameters::Rs)
        require(value >= 0, field.name, rule::nonNegative);
    else
        require(value > 0, field.name, rule::positive);
}

ExactCell::ExactCell(const CellParameters &p)
    : m_p(p)
{
    checkParameters(p);
    m_Io = p.Jo * p.S;
    m_Iph = p.Jph * p.S;
    m_Vt = thermalVoltage(p.n, p.T);
    m_G = 1 / p.Rsh;
    require(std::isnormal(m_Io), "Jo * S", rule::withinDouble);
    require(std::isfinite(m_Iph), "Jph * S", rule::withinDouble);
    require(std::isnormal(m_Vt), "n * T", rule::withinDouble);
    m_invVt = 1 / m_Vt;
    m_lnIo = std::log(m_Io);
}

ExactCell::ExactCell(const CellParameters &p, double Io, double Iph, double Vt)
    : m_p(p)
    , m_Io(Io)
    , m_lnIo(std::log(Io))
    , m_Iph(Iph)
    , m_Vt(Vt)
    , m_invVt(1 / Vt)
    , m_G(1 / p.Rsh)
{
}

ExactCell ExactCell::fromCurrents(double Io, double Iph, double Rs, double Rsh, double Vt)
{
    require(std::isnormal(Io) && Io > 0, "saturation_current", rule::finitePositive);
    require(std::isfinite(Iph) && Iph >= 0, "photocurrent", rule::finiteNonNegative);
    require(std::isfinite(Rs) && Rs >= 0, "resistance_series", rule::finiteNonNegative);
    // An infinite shunt is no shunt: its conductance is 0 and the closed forms hold as they are.
    require(Rsh > 0, "resistance_shunt", rule::positive);
    require(std::isnormal(Vt) && Vt > 0, "nNsVth", rule::finitePositive);
    CellParameters p{1, Io, Iph, Rs, Rsh, 1, Vt * cell::q / cell::k};
    return ExactCell(p, Io, Iph, Vt);
}

// The one-diode load, Io (e^(x/Vt) - 1) + x / Rsh, with the Lambert W closed forms as the
// solver's starts.
struct ExactCell::Equation {
    const ExactCell &c;

    double Rs() const { return c.m_p.Rs; }
    double Iph() const { return c.m_Iph; }
    double Vt() const { return c.m_Vt; }

    JunctionLoad load(double x) const
    {
        const DiodeCurrent d = diodeCurrent(c.m_Io, c.m_lnIo, x * c.m_invVt);
        const double dD = d.D * c.m_invVt;
        const double ddD = dD * c.m_invVt;
        return {d.Dm1, x * c.m_G, dD + c.m_G, ddD, ddD * c.m_invVt, c.m_invVt};
    }

    // For Rs > 0: with Rp = Rs || Rsh and A the junction voltage the resistors alone would set,
    // u = Rp Io e^(x/Vt) / Vt solves u e^u = (Rp Io / Vt) e^(A / Vt), so x = A - Vt u. For large u
    // the same x is Vt ln(u Vt / (Rp Io)), which does not cancel. The current is then
    // (V - x) / Rs or f(x), whichever passes on less of x's rounding.
    double closedFormCurrent(double V) const
    {
        const double Rs = c.m_p.Rs, G = c.m_G, Vt = c.m_Vt, lnIo = c.m_lnIo;
        const double Rp = Rs / (1 + Rs * G);
        const double A = (V + Rs * (c.m_Io + c.m_Iph)) / (1 + Rs * G);
        const double u = lambertW0OfExp(lnIo + std::log(Rp) - std::log(Vt) + A * c.m_invVt);
        const double x = u > 1 ? Vt * (std::log(u) + std::log(Vt) - std::log(Rp) - lnIo) : A - Vt * u;
        if (Rs * (u / Rp + G) >= 1)
            return (V - x) / Rs;
        const JunctionLoad j = load(x);
        return j.nonlinear - c.m_Iph + j.ohmic;
    }

    // Io (e^(x/Vt) - 1) + x / Rsh = through: with z = Rsh Io e^(x/Vt) / Vt, z e^z =
    // (Rsh Io / Vt) e^(Rsh (through + Io) / Vt); x = Rsh (through + Io) - Vt z, or
    // Vt ln(z Vt / (Rsh Io)) for large z.
    double closedFormJunction(double through) const
    {
        const double Rsh = c.m_p.Rsh, Vt = c.m_Vt, lnIo = c.m_lnIo;
        const double s = through + c.m_Io;
        if (c.m_G == 0 && !(s > 0))
            return std::numeric_limits<double>::quiet_NaN(); // without a shunt the diode cannot carry it
        const double L = lnIo + std::log(Rsh) - std::log(Vt) + Rsh * s * c.m_invVt;
        if (L == HUGE_VAL)
            return Vt * (std::log(s) - lnIo); // the shunt's share is below the rounding
        const double z = lambertW0OfExp(L);
        return z > 1 ? Vt * (std::log(z) + std::log(Vt) - std::log(Rsh) - lnIo) : Rsh * s - Vt * z;
    }
};

auto ExactCell::solver() const
{
    return ExactSolver(Equation{*this});
}

double ExactCell::current(double V) const
{
    return solver().current(V);
}

double ExactCell::conductance(double V) const
{
    return solver().conductance(V);
}

double ExactCell::voltage(double I) const
{
    return solver().voltage(I);
}

ExactFigures ExactCell::figures() const
{
    return solver().figures(m_p.S);
}

void ExactCell::currents(const double *V, double *I, std::size_t count) const
{
    solver().walk(
        count, [&](std::size_t k) { return V[k]; }, [&](std::size_t k, double, double current) { I[k] = current; });
}

std::vector<CurvePoint> ExactCell::curve(double from, double step, std::size_t count) const
{
    return curve(from, step, 0, count);
}

std::vector<CurvePoint> ExactCell::curve(double from, double step, std::size_t first, std::size_t count) const
{
    return solver().curve(from, step, first, count);
}

std::size_t pointCount(double from, double step, double to)
{
    if (!(step > 0) || !(to >= from))
        return 0;
    const double spans = std::floor((to - from) / step + 1e-6);
    if (!(spans < 0x1p63))
        return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(spans) + 1;
}

double defaultCurveEnd(double from, double step, double Voc)
{
    if (!(Voc > sweep::lastVoltage))
        return sweep::lastVoltage;
    double last = std::ceil((Voc - from) / step);
    // The quotient may round a step short of Voc.
    for (int i = 0; i < 4 && from + last * step < Voc; ++i)
        ++last;
    return from + last * step;
}

CurveRange defaultCurveRange(double Voc)
{
    const double from = sweep::firstVoltage, step = sweep::voltageStep;
    return {from, step, pointCount(from, step, defaultCurveEnd(from, step, Voc))};
}

CurveFigures asCurveFigures(const ExactFigures &f)
{
    return {f.Voc, f.Isc, f.Pmax, f.FF.value_or(std::numeric_limits<double>::quiet_NaN()), f.efficiency, f.Roc, f.Rsc};
}

} // namespace model
