#include "model/figuretracker.h"

#include "model/cellmodel.h"
#include "platform/fpfault.h"

namespace model {

using fp::held;
using fp::quotient;
using LD = long double;

void FigureTracker::reset()
{
    *this = FigureTracker();
}

void FigureTracker::addPoint(double V, double I)
{
    CurveFigures &f = m_figures;
    const double P = held(LD(-1) * V * I);
    if (P > f.Pmax)
        f.Pmax = P;

    updateOpenCircuit(V, I);

    if (-figures::shortCircuitWindow < V && V < figures::shortCircuitWindow)
        f.Isc = -I;

    if (V > f.Voc && f.Voc + LD(figures::slopeWindow) > V)
        m_a = {V, I};
    if (f.Voc - LD(figures::slopeWindow) < V && V < f.Voc)
        m_b = {V, I};
    if (LD(m_a.I) - m_b.I != 0)
        f.Roc = held(quotient(LD(m_a.V) - m_b.V, LD(m_a.I) - m_b.I));

    if (-figures::slopeWindow < V && V < 0)
        m_n = {V, I};
    if (0 < V && V < figures::slopeWindow) {
        m_p = {V, I};
        if (LD(m_p.I) - m_n.I != 0)
            f.Rsc = held(quotient(LD(m_p.V) - m_n.V, LD(m_p.I) - m_n.I));
    }
}

// Voc is the zero crossing of the chord between the last point just below zero current and
// the first point just above it; that chord also gives the open-circuit slope. Without a point
// below zero, the first point above it stands for Voc.
void FigureTracker::updateOpenCircuit(double V, double I)
{
    if (-figures::crossingWindow < I && I < 0) {
        m_below = {V, I};
        m_haveBelow = true;
        m_freshBelow = true;
    }
    if (0 < I && I < figures::crossingWindow) {
        m_above = {V, I};
        if (m_freshBelow) {
            m_figures.Voc =
                held(quotient(LD(m_below.V) * m_above.I - LD(m_above.V) * m_below.I, LD(m_above.I) - m_below.I));
            m_b = m_below;
            m_a = m_above;
            m_freshBelow = false;
        } else if (!m_haveBelow) {
            m_figures.Voc = V;
        }
    }
}

void FigureTracker::finish(double S)
{
    CurveFigures &f = m_figures;
    f.FF = held(quotient(f.Pmax, LD(f.Voc) * f.Isc));
    f.efficiency = held(quotient(LD(f.Pmax) * figures::percent, LD(cell::lightPower) * S));
}

} // namespace model
