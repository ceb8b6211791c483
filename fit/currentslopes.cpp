#include "fit/currentslopes.h"

#include "model/cellmodel.h"

#include <cmath>

namespace fit {

namespace {

struct DiodeTerms {
    double D;   // Io e^u
    double Dm1; // Io (e^u - 1)
    double u;
};

DiodeTerms terms(double Io, double logIo, double x, double a)
{
    const double u = x / a;
    // Io e^u is finite wherever the current is: it balances the other terms of the equation.
    const double D = std::exp(logIo + u);
    return {D, std::fabs(u) < 1 ? Io * std::expm1(u) : D - Io, u};
}

} // namespace

CurrentSlopes::CurrentSlopes(const model::TwoDiodeCell &cell)
    : CurrentSlopes(cell.parameters(), cell.second())
{
    m_two = &cell;
}

CurrentSlopes::CurrentSlopes(const model::ExactCell &cell)
    : CurrentSlopes(cell.parameters(), {})
{
    m_one = &cell;
}

CurrentSlopes::CurrentSlopes(const model::CellParameters &p, const model::SecondDiode &second)
{
    m_Io = p.Jo * p.S;
    m_logIo = std::log(m_Io);
    m_a = model::thermalVoltage(p.n, p.T);
    m_Io2 = second.Jo2 * p.S;
    m_logIo2 = m_Io2 > 0 ? std::log(m_Io2) : 0;
    m_a2 = model::thermalVoltage(second.n2, p.T);
    m_Iph = p.Jph * p.S;
    m_Rs = p.Rs;
    m_Rsh = p.Rsh;
}

CurrentSlopes::Junction CurrentSlopes::junction(double V) const
{
    Junction j;
    j.I = (*this)(V, j.slopes);
    j.x = V - m_Rs * j.I;
    j.g = 1 / m_Rsh;
    // d(Io e^(x/a) / a)/d(log a) = -(Io e^(x/a) / a) (x/a + 1).
    const auto diode = [&](double Io, double logIo, double a, std::size_t Jo, std::size_t n) {
        const DiodeTerms d = terms(Io, logIo, j.x, a);
        j.g += d.D / a;
        j.dg += d.D / (a * a);
        j.gSlopes[Jo] = d.D / a;
        j.gSlopes[n] = -d.D / a * (d.u + 1);
    };
    diode(m_Io, m_logIo, m_a, fitted::Jo, fitted::n);
    if (m_Io2 > 0)
        diode(m_Io2, m_logIo2, m_a2, fitted::Jo2, fitted::n2);
    j.gSlopes[fitted::Rsh] = -1 / m_Rsh;
    return j;
}

double CurrentSlopes::operator()(double V, Slopes &slopes) const
{
    return m_Io2 > 0 ? slopesAt<true>(V, slopes) : slopesAt<false>(V, slopes);
}

// F = D1 + D2 - Iph + x / Rsh - I = 0 with x = V - Rs I, so dI/dp = (dF/dp) / (1 + Rs g),
// g = D1' + D2' + 1 / Rsh the junction's conductance; d(Io e^(x/a))/d(log n) = -Io e^u u.
template <bool Second>
double CurrentSlopes::slopesAt(double V, Slopes &slopes) const
{
    const double I = current(V);
    const double x = V - m_Rs * I;
    const DiodeTerms d1 = terms(m_Io, m_logIo, x, m_a);
    const DiodeTerms d2 = Second ? terms(m_Io2, m_logIo2, x, m_a2) : DiodeTerms{0, 0, 0};
    const double g = Second ? d1.D / m_a + d2.D / m_a2 + 1 / m_Rsh : d1.D / m_a + 1 / m_Rsh;
    const double h = 1 + m_Rs * g;
    slopes[fitted::Jo] = d1.Dm1 / h;
    slopes[fitted::Jph] = -m_Iph / h;
    slopes[fitted::Rs] = -m_Rs * I * g / h;
    slopes[fitted::Rsh] = -x / m_Rsh / h;
    slopes[fitted::n] = -d1.D * d1.u / h;
    slopes[fitted::Jo2] = Second ? d2.Dm1 / h : 0;
    slopes[fitted::n2] = Second ? -d2.D * d2.u / h : 0;
    return I;
}

} // namespace fit
