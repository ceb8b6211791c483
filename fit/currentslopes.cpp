#include "fit/currentslopes.h"

#include "model/cellmodel.h"

#include <cmath>

namespace fit {

CurrentSlopes::CurrentSlopes(const model::ExactCell &cell)
    : m_cell(cell)
{
    const model::CellParameters &p = cell.parameters();
    m_Io = p.Jo * p.S;
    m_logIo = std::log(m_Io);
    m_Iph = p.Jph * p.S;
    m_Rs = p.Rs;
    m_Rsh = p.Rsh;
    m_a = model::thermalVoltage(p.n, p.T);
}

double CurrentSlopes::operator()(double V, std::array<double, oneDiodeCount> &slopes) const
{
    // F(V, I) = Io (e^u - 1) - Iph + (V - Rs I) / Rsh - I = 0 with u = (V - Rs I) / a, so
    // dI/dp = (dF/dp) / (1 + Rs g), g = Io e^u / a + 1 / Rsh the junction's conductance.
    const double I = m_cell.current(V);
    const double drop = V - m_Rs * I;
    const double u = drop / m_a;
    // Io e^u is finite wherever the current is: it balances the other terms of F.
    const double diode = std::exp(m_logIo + u);
    const double g = diode / m_a + 1 / m_Rsh;
    const double h = 1 + m_Rs * g;
    const double diodeRise = std::fabs(u) < 1 ? m_Io * std::expm1(u) : diode - m_Io;
    slopes[0] = diodeRise / h;
    slopes[1] = -m_Iph / h;
    slopes[2] = -m_Rs * I * g / h;
    slopes[3] = -drop / m_Rsh / h;
    slopes[4] = -diode * u / h;
    return I;
}

} // namespace fit
