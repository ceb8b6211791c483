#include "model/cellmodel.h"

#include "platform/fpfault.h"

#include <cmath>

namespace model {

using fp::held;
using LD = long double;

CellModel::CellModel(const CellParameters &p, fp::LimitedExp &exp)
    : m_p(p)
    , m_exp(exp)
    , m_Io(held(LD(p.Jo) * p.S))
    // n*k*T is the same at every evaluation; holding it once keeps the order of its fault,
    // since nothing before it in the first evaluation can fault.
    , m_b(held(LD(p.n) * cell::k * p.T))
    , m_photocurrent(LD(p.Jph) * p.S)
{
}

CellModel::Evaluation CellModel::evaluate(double V, double I) const
{
    const LD drop = V - LD(m_p.Rs) * I;
    const double a = held(drop * cell::q);
    const double e = m_exp(held(fp::quotient(a, m_b)));
    const double D = held(fp::product(LD(e) - 1, m_Io));
    return {fp::sum(D - m_photocurrent, fp::quotient(drop, m_p.Rsh)), e};
}

long double CellModel::residualSlope(double e) const
{
    return 1 + LD(m_p.Rs) * (LD(m_Io) * e * cell::q / m_b + 1 / LD(m_p.Rsh));
}

long double CellModel::residualTolerance(long double F) const
{
    // Far above the rounding of one evaluation (an exponential argument below 700 is held to
    // about 1e-13 relative), far below the acceptance window for currents of the sweep's range.
    return 1e-9L * (1e-6L + std::fabs(F) + std::fabs(m_photocurrent) + m_Io);
}

bool CellModel::isTame() const
{
    if (!(m_p.Rs >= 0 && m_Io >= 0 && std::isnormal(m_b) && m_b > 0 && m_p.Rsh != 0))
        return false;
    // Bounds over every voltage and candidate the sweep can reach.
    const LD maxDrop = 0.81L + LD(m_p.Rs) * 0.0056L;
    const LD maxArgument = maxDrop * cell::q / m_b;
    if (!(maxArgument < 700))
        return false;
    const LD bound = 1e290L;
    return std::exp(maxArgument) * m_Io < bound && std::fabs(m_photocurrent) < bound &&
           maxDrop / std::fabs(LD(m_p.Rsh)) < bound;
}

} // namespace model
