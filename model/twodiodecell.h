#pragma once
// Exact mode with a second diode: with Io2 = Jo2 S and x = V - Rs I the model current I at
// terminal voltage V satisfies
//
//     I = Io (exp(x / (n k T / q)) - 1) + Io2 (exp(x / (n2 k T / q)) - 1) - Iph + x / Rsh
//
// in the sign of cellmodel.h (negative while the cell delivers power). There is no closed
// form; each value is bracketed by the one-diode solutions of exactcell.h and found by a
// Newton iteration kept inside that bracket (exactsolver.h's). Without a second diode
// (Jo2 = 0) every value is the one-diode cell's, bit for bit.

#include "model/cellparameters.h"
#include "model/device.h"
#include "model/exactcell.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace model {

/// Checks the second diode's domain: Jo2 0 or greater, n2 greater than 0 (throws DomainError naming it).
void checkSecondDiode(const SecondDiode &second);

/// The two-diode cell equation of one parameter set, solved exactly.
class TwoDiodeCell {
public:
    /// Checks the domain of both diodes (throws DomainError) and derives the cell's constants.
    TwoDiodeCell(const CellParameters &p, const SecondDiode &second);

    /// The model current at terminal voltage V, A.
    double current(double V) const;
    /// dI/dV at terminal voltage V, 1/ohm.
    double conductance(double V) const;
    /// The terminal voltage at model current I, V.
    double voltage(double I) const;
    /// Voc, Isc, the maximum power point, FF, efficiency and the two slope resistances; throws DomainError when they leave the double range.
    ExactFigures figures() const;
    /// The currents at from + i * step for i = 0 .. count - 1.
    std::vector<CurvePoint> curve(double from, double step, std::size_t count) const;
    /// The same curve's points i = first .. first + count - 1 (a long curve taken in slices).
    std::vector<CurvePoint> curve(double from, double step, std::size_t first, std::size_t count) const;

    /// The parameters this cell was made from.
    const CellParameters &parameters() const { return m_p; }
    /// Its second diode.
    const SecondDiode &second() const { return m_second; }

private:
    struct Equation;
    auto solver() const;

    CellParameters m_p;
    SecondDiode m_second;
    // The one-diode cells that bound every solution: each diode alone with the resistors
    // (currents), and each alone, dark and without Rs (junction voltages).
    ExactCell m_first;
    std::optional<ExactCell> m_secondAlone;
    std::optional<ExactCell> m_firstJunction;
    std::optional<ExactCell> m_secondJunction;
    double m_Io = 0, m_lnIo = 0, m_invVt = 0;    // the first diode
    double m_Io2 = 0, m_lnIo2 = 0, m_invVt2 = 0; // the second
    double m_Iph = 0;
    double m_G = 0;
};

} // namespace model
