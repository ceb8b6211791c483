#pragma once
// Exact mode: the one-diode equation of cellmodel.h solved in closed form (Lambert W) in
// double precision, for cells and modules of any size. The current keeps the documented
// model's sign: negative while the cell delivers power.

#include "model/cellparameters.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <vector>

namespace model {

/// A parameter outside the exact solver's domain; the message names it and the rule,
/// e.g. "Rsh must be greater than 0".
class DomainError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// The figures of an exact solution, in double precision.
struct ExactFigures {
    double Voc = 0;               ///< voltage of zero current, V
    double Isc = 0;               ///< current at 0 V, positive for a generating cell, A
    double Pmax = 0;              ///< largest delivered power, W
    double Vmp = 0;               ///< voltage of largest power, V
    double Imp = 0;               ///< delivered current there (positive), A
    std::optional<double> FF;     ///< Pmax / (Voc Isc); none for a dark cell
    double efficiency = 0;        ///< Pmax / (0.1 W/cm^2 * S) * 100, %
    double Roc = 0;               ///< -dV/dI at open circuit, ohm
    double Rsc = 0;               ///< -dV/dI at short circuit, ohm
};

/// One point of an exact curve: a voltage and the model current there.
struct CurvePoint {
    double V = 0;
    double I = 0;
};

/// The cell equation of one parameter set, solved exactly.
class ExactCell {
public:
    /// Checks the domain (throws DomainError) and derives the cell's constants.
    explicit ExactCell(const CellParameters &p);

    /// The model current at terminal voltage V, A.
    double current(double V) const;
    /// dI/dV at terminal voltage V, 1/ohm.
    double conductance(double V) const;
    /// The terminal voltage at model current I, V.
    double voltage(double I) const;
    /// Voc, Isc, the maximum power point, FF, efficiency and the two slope resistances.
    ExactFigures figures() const;
    /// The currents at from + i * step for i = 0 .. count - 1.
    std::vector<CurvePoint> curve(double from, double step, std::size_t count) const;

    /// The parameters this cell was made from.
    const CellParameters &parameters() const { return m_p; }

private:
    CellParameters m_p;
    // Derived constants are the implementation's (see exactcell.cpp).
};

} // namespace model
