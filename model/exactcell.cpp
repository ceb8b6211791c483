#include "model/exactcell.h"

#include "model/cellmodel.h"
#include "model/figuretracker.h"
#include "model/parametertable.h"
#include "model/sweep.h"

#include <boost/math/special_functions/lambert_w.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace model {

namespace {

constexpr double eps = std::numeric_limits<double>::epsilon();
// Newton steps a current or voltage may take from the closed form before it is taken as is;
// from that start one or two steps reach the rounding of the equation.
constexpr int closedFormSteps = 40;
// Steps a curve point may take from the point before it before it restarts from the closed form.
constexpr int curveSteps = 3;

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

// The name is text until the rule fails: most cells pass, and pass often.
void require(bool holds, const char *name, const char *rule)
{
    if (!holds)
        throw DomainError(name, rule);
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

void checkParameter(const ParameterField &field, double value)
{
    require(std::isfinite(value), field.name, rule::finite);
    // A cell may be dark and may have no series resistance; every other parameter divides.
    if (field.value == &CellParameters::Jph || field.value == &CellParameters::Rs)
        require(value >= 0, field.name, rule::nonNegative);
    else
        require(value > 0, field.name, rule::positive);
}

// The diode's current at junction voltage x, with y = x / Vt: D = Io e^y and Dm1 = Io (e^y - 1),
// the latter from expm1 near 0 so that a dark cell's small currents keep their digits (either
// way Dm1's rounding is within 4 ulp of |Dm1|); dD and ddD are D's first two derivatives in x.
struct ExactCell::Diode {
    double D;
    double Dm1;
    double y;
    double dD;
    double ddD;
};

// A current after a Newton step on the implicit equation, with its first three derivatives in
// V there, which start the next point of a curve.
struct ExactCell::Step {
    double I;
    double slope;
    double curvature;
    double third;
    bool converged;
};

// A walk along a curve: the last point solved and its voltage.
struct ExactCell::CurveWalk {
    Step last{0, 0, 0, 0, false};
    double lastV = 0;
};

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
    : m_p(p), m_Io(Io), m_lnIo(std::log(Io)), m_Iph(Iph), m_Vt(Vt), m_invVt(1 / Vt), m_G(1 / p.Rsh)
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

ExactCell::Diode ExactCell::diode(double x) const
{
    const double y = x * m_invVt;
    double D, Dm1;
    if (std::fabs(y) < 1) {
        Dm1 = m_Io * std::expm1(y);
        D = m_Io + Dm1;
    } else {
        // Beyond e^700 the product Io e^y is taken as one exponential.
        D = y < 700 ? m_Io * std::exp(y) : std::exp(m_lnIo + y);
        Dm1 = D - m_Io;
    }
    const double dD = D * m_invVt;
    return {D, Dm1, y, dD, dD * m_invVt};
}

// Newton on g(I) = I - f(V - Rs I) = 0, where f(x) = Io (e^(x/Vt) - 1) - Iph + x / Rsh. g rises
// and is concave, so the steps are sure once close. A step ends the iteration when the next one
// would be below half an ulp (its size is C dI^2 with C = Rs^2 f'' / 2 g', valid while the
// step barely moves the exponential), or when it is within the rounding of one evaluation of
// g, which no step can improve on. Far on the exponential's side every step moves x by about
// Vt and that rounding is large; so no step of a tenth of Vt or more ends the iteration.
ExactCell::Step ExactCell::newtonStep(double V, double I) const
{
    const double Rs = m_p.Rs;
    const double x = V - Rs * I;
    const Diode d = diode(x);
    const double g = I - (d.Dm1 - m_Iph + x * m_G);
    const double fp = d.dD + m_G;
    const double r = 1 / (1 + Rs * fp); // 1 / g'
    const double dI = g * r;
    if (!(r > 0 && std::isfinite(dI))) // the start lies where the exponential overflows
        return {I, 0, 0, 0, false};
    const double I1 = I - dI;
    const double next = 0.5 * Rs * Rs * d.ddD * r * dI * dI;
    const double move = Rs * std::fabs(dI) * m_invVt;
    bool converged = move <= 1e-3 && next <= 0x1p-54 * std::fabs(I1);
    if (!converged && move < 0.1) {
        const double noise = eps * (std::fabs(I1) + m_Iph + 4 * std::fabs(d.Dm1) + std::fabs(x) * m_G +
                                    (std::fabs(V) + Rs * std::fabs(I)) * fp);
        converged = std::fabs(dI) <= 4 * noise * r;
    }
    // dI/dV = f' / g', d2I/dV2 = f'' / g'^3, d3I/dV3 = (f''' g' - 3 Rs f''^2) / g'^5.
    const double r3 = r * r * r;
    return {I1, fp * r, d.ddD * r3, (d.ddD * m_invVt - 3 * Rs * d.ddD * d.ddD * r) * r3 * r, converged};
}

ExactCell::Step ExactCell::polish(double V, double I, int maxSteps) const
{
    Step s{I, 0, 0, 0, false};
    for (int i = 0; i < maxSteps && !s.converged; ++i)
        s = newtonStep(V, s.I);
    return s;
}

// The closed form for Rs > 0: with Rp = Rs || Rsh and A the junction voltage the resistors
// alone would set, u = Rp Io e^(x/Vt) / Vt solves u e^u = (Rp Io / Vt) e^(A / Vt), so
// x = A - Vt u. For large u the same x is Vt ln(u Vt / (Rp Io)), which does not cancel.
// The current is then (V - x) / Rs or f(x), whichever passes on less of x's rounding.
double ExactCell::closedFormCurrent(double V) const
{
    const double Rs = m_p.Rs;
    const double Rp = Rs / (1 + Rs * m_G);
    const double A = (V + Rs * (m_Io + m_Iph)) / (1 + Rs * m_G);
    const double u = lambertW0OfExp(m_lnIo + std::log(Rp) - std::log(m_Vt) + A * m_invVt);
    const double x = u > 1 ? m_Vt * (std::log(u) + std::log(m_Vt) - std::log(Rp) - m_lnIo) : A - m_Vt * u;
    if (Rs * (u / Rp + m_G) >= 1)
        return (V - x) / Rs;
    const Diode d = diode(x);
    return d.Dm1 - m_Iph + x * m_G;
}

double ExactCell::current(double V) const
{
    if (m_p.Rs == 0) {
        const Diode d = diode(V);
        return d.Dm1 - m_Iph + V * m_G;
    }
    return polish(V, closedFormCurrent(V), closedFormSteps).I;
}

double ExactCell::conductance(double V) const
{
    return 1 / slopeResistance(V - m_p.Rs * current(V));
}

// The junction voltage x where the diode and the shunt carry `through` = I + Iph:
// Io (e^(x/Vt) - 1) + x / Rsh = through. With z = Rsh Io e^(x/Vt) / Vt, z e^z =
// (Rsh Io / Vt) e^(Rsh (through + Io) / Vt); x = Rsh (through + Io) - Vt z, or Vt ln(z Vt / (Rsh Io))
// for large z. Newton on the convex rising left side then finishes it, ending as newtonStep does.
double ExactCell::junctionVoltage(double through) const
{
    const double Rsh = m_p.Rsh;
    const double s = through + m_Io;
    if (m_G == 0 && !(s > 0))
        return std::numeric_limits<double>::quiet_NaN(); // without a shunt the diode cannot carry it
    const double L = m_lnIo + std::log(Rsh) - std::log(m_Vt) + Rsh * s * m_invVt;
    double x;
    if (L == HUGE_VAL) {
        x = m_Vt * (std::log(s) - m_lnIo); // the shunt's share is below the rounding
    } else {
        const double z = lambertW0OfExp(L);
        x = z > 1 ? m_Vt * (std::log(z) + std::log(m_Vt) - std::log(Rsh) - m_lnIo) : Rsh * s - m_Vt * z;
    }
    for (int i = 0; i < closedFormSteps; ++i) {
        const Diode d = diode(x);
        const double phi = d.Dm1 + x * m_G - through;
        const double dphi = d.dD + m_G;
        const double dx = phi / dphi;
        if (!std::isfinite(dx))
            break;
        const double next = d.ddD / (2 * dphi) * dx * dx;
        const double noise = eps * (4 * std::fabs(d.Dm1) + std::fabs(x) * dphi + std::fabs(through)) / dphi;
        x -= dx;
        const double move = std::fabs(dx) * m_invVt;
        if ((move <= 1e-3 && next <= 0x1p-54 * std::fabs(x)) || (move < 0.1 && std::fabs(dx) <= 4 * noise))
            break;
    }
    return x;
}

double ExactCell::voltage(double I) const
{
    return junctionVoltage(I + m_Iph) + m_p.Rs * I;
}

// -dV/dI of the delivered current, i.e. dV/dI of the model current: Rs + 1 / f'(x).
double ExactCell::slopeResistance(double x) const
{
    return m_p.Rs + 1 / (diode(x).dD + m_G);
}

// The power -V I is concave in V (I rises and is convex), so it is largest where
// h = -dP/dV = I + V dI/dV changes sign, from -Isc at 0 V to Voc dI/dV at Voc. A Newton search
// on h kept inside that bracket, halving it when a step leaves it or shrinks too slowly, finds
// the maximum power point; each current comes from the one before it.
void ExactCell::maximumPower(double Voc, ExactFigures &f) const
{
    CurveWalk walk;
    double lo = 0, hi = Voc;
    // The ideal diode's maximum power point is a close start.
    double V = Voc - m_Vt * std::log1p(Voc / m_Vt);
    if (!(V > lo && V < hi))
        V = Voc / 2;
    double I = 0, lastStep = hi - lo, stepBefore = lastStep;
    for (int i = 0; i < 200; ++i) {
        I = nextCurrent(V, walk);
        const Diode d = diode(V - m_p.Rs * I);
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
    f.Vmp = V;
    f.Imp = -I;
    f.Pmax = V * -I;
}

ExactFigures ExactCell::figures() const
{
    ExactFigures f;
    if (m_Iph == 0) {
        // A dark cell's curve passes through the origin: no power, no fill factor.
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
    // A lit cell has Voc, Isc, Vmp and Imp above 0, and as its curve is convex FF is at least
    // 1/4; anything else means a figure underflowed or overflowed, in cells whose products
    // leave the double range.
    const bool representable = f.Voc > 0 && f.Isc > 0 && f.Vmp > 0 && f.Imp > 0 && std::isnormal(f.Pmax) &&
                               std::isnormal(f.Voc * f.Isc) && *f.FF >= 0.25 * (1 - 1e-9) &&
                               *f.FF <= 1 && std::isfinite(f.efficiency) && std::isfinite(f.Roc) && std::isfinite(f.Rsc);
    if (!representable)
        throw DomainError(figuresBeyondDouble);
    return f;
}

// Each point starts from the one before it, extrapolated along the curve's first three
// derivatives there; one Newton step then usually reaches the rounding. A start that does not
// settle within a few steps is replaced by the closed form.
double ExactCell::nextCurrent(double V, CurveWalk &walk) const
{
    if (m_p.Rs == 0)
        return current(V);
    Step s{0, 0, 0, 0, false};
    if (walk.last.converged) {
        const Step &l = walk.last;
        const double dV = V - walk.lastV;
        s = polish(V, l.I + dV * (l.slope + dV * (l.curvature / 2 + dV * l.third / 6)), curveSteps);
    }
    if (!s.converged)
        s = polish(V, closedFormCurrent(V), closedFormSteps);
    walk.last = s;
    walk.lastV = V;
    return s.I;
}

// Walked in a few runs in step, as a curve is.
void ExactCell::currents(const double *V, double *I, std::size_t count) const
{
    constexpr std::size_t runs = 4;
    const std::size_t length = (count + runs - 1) / runs;
    CurveWalk walks[runs];
    for (std::size_t j = 0; j < length; ++j) {
        for (std::size_t run = 0; run < runs; ++run) {
            const std::size_t k = run * length + j;
            if (k < count)
                I[k] = nextCurrent(V[k], walks[run]);
        }
    }
}

// One point waits for the one before it, so a single walk leaves the processor idle while
// each exponential and division completes. The range is split into a few runs walked in
// step: their points do not wait for each other and overlap.
std::vector<CurvePoint> ExactCell::curve(double from, double step, std::size_t count) const
{
    return curve(from, step, 0, count);
}

std::vector<CurvePoint> ExactCell::curve(double from, double step, std::size_t first, std::size_t count) const
{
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
