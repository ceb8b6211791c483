#pragma once
// The parameters a fit may move (Jo, Jph, Rs, Rsh, n in the order of the parameter table, then
// the second diode's Jo2 and n2 in the two-diode model) and how a fit sees them: as
// logarithms, so that every value it can reach is positive; held ones keep the value they
// were given, and a free one may be kept within bounds.

#include "model/cellparameters.h"
#include "model/device.h"
#include "model/parametertable.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace fit {

/// How many parameters the one-diode model has: Jo, Jph, Rs, Rsh, n (fitted indices 0 to 4).
inline constexpr std::size_t oneDiodeCount = 5;
/// How many the two-diode model has: those five, then Jo2 and n2. Every array by fitted index
/// has this many entries.
inline constexpr std::size_t twoDiodeCount = 7;

/// The fitted indices by name.
namespace fitted {
inline constexpr std::size_t Jo = 0, Jph = 1, Rs = 2, Rsh = 3, n = 4, Jo2 = 5, n2 = 6;
}

/// The model a fit determines.
enum class DiodeModel {
    One, ///< Jo, Jph, Rs, Rsh, n
    Two, ///< and a second diode, Jo2 and n2
};

/// The parameter-table entry of fitted parameter k (0: Jo … 4: n).
const model::ParameterField &fittedField(std::size_t k);

/// The name of fitted parameter k (0: Jo … 6: n2).
const char *fittedName(std::size_t k);

/// The unit of fitted parameter k, as the parameter tables give it.
const char *fittedUnit(std::size_t k);

/// How many parameters the model has.
constexpr std::size_t countOf(DiodeModel diodes)
{
    return diodes == DiodeModel::Two ? twoDiodeCount : oneDiodeCount;
}

/// The index of the fitted parameter of that name (Jo … n2), or none.
std::optional<std::size_t> fittedIndex(std::string_view name);

/// Values held during a fit, by fitted index.
using HeldValues = std::array<std::optional<double>, twoDiodeCount>;

/// The closed range a free parameter is kept in.
struct Bound {
    double low = 0;
    double high = 0;
};

/// Bounds of free parameters, by fitted index.
using Bounds = std::array<std::optional<Bound>, twoDiodeCount>;

/// The value of fitted parameter k of a cell and its second diode.
double fittedValue(const model::CellParameters &cell, const model::SecondDiode &second, std::size_t k);
/// The same value to set.
double &fittedValue(model::CellParameters &cell, model::SecondDiode &second, std::size_t k);

/// The free parameters of one fit and the map between their logarithms and a cell.
class ParameterSet {
public:
    /// S and T as given; a held value outside the solver's domain throws model::DomainError,
    /// a held Jo2 or n2 in the one-diode model std::invalid_argument.
    ParameterSet(double S, double T, const HeldValues &held, DiodeModel diodes = DiodeModel::One);

    /// How many parameters move.
    std::size_t freeCount() const { return m_free.size(); }
    /// The fitted index of free parameter j.
    std::size_t fittedOf(std::size_t j) const { return m_free[j]; }
    /// Whether fitted parameter k is held.
    bool isHeld(std::size_t k) const { return m_held[k].has_value(); }
    /// Whether fitted parameter k is a parameter of this model and moves.
    bool isFree(std::size_t k) const;
    /// The model fitted.
    DiodeModel diodes() const { return m_diodes; }
    /// The values held, by fitted index.
    const HeldValues &heldValues() const { return m_held; }

    /// The cell whose free parameters have these logarithms.
    model::CellParameters cell(const double *logs) const;
    /// Its second diode: Jo2 = 0 in the one-diode model.
    model::SecondDiode second(const double *logs) const;
    /// The logarithms of a cell's free parameters.
    std::vector<double> logs(const model::CellParameters &cell, const model::SecondDiode &second = {}) const;
    /// A cell with S, T and the held values set, the free parameters taken from `start`.
    model::CellParameters withHeld(model::CellParameters start) const;
    /// A second diode with the held values set (none in the one-diode model).
    model::SecondDiode secondWithHeld(model::SecondDiode start) const;

    /// The same set, seeing each diode's saturation current as its current at junction
    /// voltage x: log Jo + x / (n k T / q) in place of log Jo (likewise Jo2 with n2). Both
    /// change together along the curve's exponential, so in these coordinates a fit's steps do
    /// not have to follow a narrow valley between log Jo and n.
    ParameterSet atJunction(double x) const;
    /// Slopes by the logarithms of the parameters (by fitted index) turned into slopes by this set's coordinates.
    void toCoordinates(const double *logs, std::array<double, twoDiodeCount> &slopes) const
    {
        if (m_junction != 0)
            shiftSlopes(logs, slopes);
    }

private:
    double shift(std::size_t k, const double *logs) const;
    void shiftSlopes(const double *logs, std::array<double, twoDiodeCount> &slopes) const;

    double m_S;
    double m_T;
    HeldValues m_held;
    DiodeModel m_diodes;
    std::vector<std::size_t> m_free;
    double m_junction = 0; // x of atJunction; 0: the plain logarithms
};

} // namespace fit
