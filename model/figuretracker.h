#pragma once
// The figure tracker looks at each converged point once, in sweep order, keeps a few captured
// points and updates the figures as it goes; FF and efficiency come after the last point.

#include "model/cellparameters.h"

namespace model {

namespace figures {
inline constexpr double crossingWindow = 0.0002;
inline constexpr double slopeWindow = 0.001;
inline constexpr double shortCircuitWindow = 4e-7;
inline constexpr double percent = 100;
} // namespace figures

class FigureTracker {
public:
    /// All figures and captured points back to 0.
    void reset();
    /// Updates the figures with the next point of the sweep.
    void addPoint(double V, double I);
    /// Computes FF and the efficiency for a cell of area S.
    void finish(double S);
    /// The figures so far.
    const CurveFigures &figures() const { return m_figures; }

private:
    struct Captured {
        double V = 0;
        double I = 0;
    };

    void updateOpenCircuit(double V, double I);

    CurveFigures m_figures;
    Captured m_below; // last point just below zero current
    Captured m_above; // last point just above zero current
    Captured m_a;     // just above Voc
    Captured m_b;     // just below Voc
    Captured m_n;     // just below 0 V
    Captured m_p;     // just above 0 V
    bool m_haveBelow = false;
    bool m_freshBelow = false;
};

} // namespace model
