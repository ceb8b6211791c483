#pragma once
// The model current of a one- or two-diode cell at a measured voltage from the exact solver,
// and its derivatives by the logarithms of the fitted parameters from implicit differentiation
// of the cell equation at the solution: exact, and little more work than the current itself.

#include "fit/parameterset.h"
#include "model/exactcell.h"
#include "model/twodiodecell.h"

#include <array>

namespace fit {

/// Derivatives by the logarithms of the parameters, by fitted index.
using Slopes = std::array<double, twoDiodeCount>;

/// The model current of one cell and its slopes by the logarithms of Jo, Jph, Rs, Rsh, n, Jo2 and n2.
class CurrentSlopes {
public:
    /// Takes the derived constants of the cell once.
    explicit CurrentSlopes(const model::TwoDiodeCell &cell);
    /// The same for a cell of one diode, whose currents come straight from its closed form.
    explicit CurrentSlopes(const model::ExactCell &cell);

    /// The model current at V; dI/d(log p) for the seven parameters into `slopes` (0 for Jo2 and
    /// n2 without a second diode).
    double operator()(double V, Slopes &slopes) const;
    /// The model current at V alone.
    double current(double V) const { return m_two ? m_two->current(V) : m_one->current(V); }

    /// The cell at terminal voltage V as the figures' derivatives see it (figureerrors.cpp).
    struct Junction {
        double I = 0;     ///< the model current, A
        double x = 0;     ///< the junction voltage V - Rs I, V
        double g = 0;     ///< the junction's conductance dJ/dx, J(x) the current the diodes and the shunt carry, S
        double dg = 0;    ///< d g/dx, S/V
        Slopes slopes{};  ///< dI/d(log p) at fixed V
        Slopes gSlopes{}; ///< d g/d(log p) at fixed x
    };
    /// The cell at V.
    Junction junction(double V) const;

private:
    CurrentSlopes(const model::CellParameters &p, const model::SecondDiode &second);
    template <bool Second>
    double slopesAt(double V, Slopes &slopes) const;

    const model::ExactCell *m_one = nullptr;
    const model::TwoDiodeCell *m_two = nullptr;
    double m_Io, m_logIo, m_a;    // the first diode; a = n k T / q
    double m_Io2, m_logIo2, m_a2; // the second
    double m_Iph;
    double m_Rs;
    double m_Rsh;
};

} // namespace fit
