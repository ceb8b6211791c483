#pragma once
// Exact mode: the one-diode equation of cellmodel.h solved in closed form (Lambert W) in
// double precision, for cells and modules of any size. The current keeps the grid search's
// model's sign: negative while the cell delivers power.
//
// Every value starts from the closed form (Lambert W, taken as W(e^L) in log space where e^L
// would leave the double range) and is finished by Newton steps on the implicit equation,
// which the accuracy of one double evaluation bounds; a curve starts each point from the one
// before it and falls back to the closed form when that start is poor. The Newton steps, the
// maximum power search and the curve walk are exactsolver.h's, which every cell equation shares.

#include "model/cellparameters.h"
#include "model/parametertable.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace model {

/// The rules of the solver's domain, as its messages word them after "must".
namespace rule {
inline constexpr const char *finite = "be a finite number";
inline constexpr const char *nonNegative = "be 0 or greater";
inline constexpr const char *positive = "be greater than 0";
inline constexpr const char *finitePositive = "be a finite number greater than 0";
inline constexpr const char *finiteNonNegative = "be a finite number, 0 or greater";
inline constexpr const char *withinDouble = "be within the range of a double";
} // namespace rule

/// The message of a cell whose figures under- or overflow.
inline constexpr const char *figuresBeyondDouble = "the figures of this cell lie outside the range of a double";

/// A parameter outside the exact solver's domain; the message names it and the rule,
/// e.g. "Rsh must be greater than 0".
class DomainError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
    /// "<field> must <rule>": a field (or a product of fields, "Jo * S") and the rule it breaks.
    DomainError(const std::string &field, const char *rule);

    /// The field the message names; empty when it names none.
    const std::string &field() const { return m_field; }
    /// The rule broken (one of model::rule's, or cellsRule); empty when the message names none.
    const std::string &rule() const { return m_rule; }

private:
    std::string m_field;
    std::string m_rule;
};

/// Throws DomainError(name, rule) unless the rule holds.
void require(bool holds, const char *name, const char *rule);

/// Checks one of the seven parameters against the exact solver's domain (finite; Jph and Rs 0
/// or greater, the others greater than 0); throws DomainError naming it and the rule.
void checkParameter(const ParameterField &field, double value);

/// The figures of an exact solution, in double precision.
struct ExactFigures {
    double Voc = 0;           ///< voltage of zero current, V
    double Isc = 0;           ///< current at 0 V, positive for a generating cell, A
    double Pmax = 0;          ///< largest delivered power, W
    double Vmp = 0;           ///< voltage of largest power, V
    double Imp = 0;           ///< delivered current there (positive), A
    std::optional<double> FF; ///< Pmax / (Voc Isc); none for a dark cell
    double efficiency = 0;    ///< Pmax / (0.1 W/cm^2 * S) * 100, %
    double Roc = 0;           ///< -dV/dI at open circuit, ohm
    double Rsc = 0;           ///< -dV/dI at short circuit, ohm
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
    /// A cell given by its currents and thermal voltage (Io, Iph in A, Rs, Rsh in ohm, Rsh may be
    /// infinite, Vt = n k T / q in V), named as pvlib names them in DomainError's messages;
    /// parameters() reads S = 1, Jo = Io, Jph = Iph, n = 1 and the T of Vt.
    static ExactCell fromCurrents(double Io, double Iph, double Rs, double Rsh, double Vt);

    /// The model current at terminal voltage V, A.
    double current(double V) const;
    /// dI/dV at terminal voltage V, 1/ohm.
    double conductance(double V) const;
    /// The terminal voltage at model current I, V.
    double voltage(double I) const;
    /// The currents at the voltages V[k] into I[k], each started from an earlier one (any order; close voltages are fastest).
    void currents(const double *V, double *I, std::size_t count) const;
    /// Voc, Isc, the maximum power point, FF, efficiency and the two slope resistances; throws DomainError when they leave the double range.
    ExactFigures figures() const;
    /// The currents at from + i * step for i = 0 .. count - 1.
    std::vector<CurvePoint> curve(double from, double step, std::size_t count) const;
    /// The same curve's points i = first .. first + count - 1 (a long curve taken in slices).
    std::vector<CurvePoint> curve(double from, double step, std::size_t first, std::size_t count) const;

    /// The parameters this cell was made from.
    const CellParameters &parameters() const { return m_p; }

private:
    ExactCell(const CellParameters &p, double Io, double Iph, double Vt);
    struct Equation;
    auto solver() const;

    CellParameters m_p;
    double m_Io = 0;    // Jo S, A
    double m_lnIo = 0;  // ln Io
    double m_Iph = 0;   // Jph S, A
    double m_Vt = 0;    // n k T / q, V
    double m_invVt = 0; // 1 / Vt
    double m_G = 0;     // 1 / Rsh, S
};

/// The voltages of a curve: from + i * step for i = 0 .. count - 1.
struct CurveRange {
    double from = 0;
    double step = 0;
    std::size_t count = 0;
};

/// How many points from + i * step lie at or below `to` (one a millionth of a step beyond still counts); 0 when `to` is below `from` or the step is not above 0, saturating at SIZE_MAX.
std::size_t pointCount(double from, double step, double to);

/// Where a curve from `from` by `step` ends when no end is given: at the grid search's 0.8 V, or at the first step at or beyond Voc when Voc is higher.
double defaultCurveEnd(double from, double step, double Voc);

/// The default curve: the grid search's -0.2 V by 1 mV up to defaultCurveEnd (end included).
CurveRange defaultCurveRange(double Voc);

/// The exact figures in the grid search's figure record, so that model/figurelist.h names them;
/// a missing FF is not a number there.
CurveFigures asCurveFigures(const ExactFigures &figures);

} // namespace model
