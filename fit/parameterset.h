#pragma once
// The five parameters a fit may move (Jo, Jph, Rs, Rsh, n, in the order of the parameter
// table) and how a fit sees them: as logarithms, so that every value it can reach is
// positive; held ones keep the value they were given.

#include "model/cellparameters.h"
#include "model/parametertable.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace fit {

/// How many parameters a fit determines.
inline constexpr std::size_t fittedCount = 5;

/// The fitted indices by name.
namespace fitted {
inline constexpr std::size_t Jo = 0, Jph = 1, Rs = 2, Rsh = 3, n = 4;
}

/// The parameter-table entry of fitted parameter k (0: Jo … 4: n).
const model::ParameterField &fittedField(std::size_t k);

/// The index of the fitted parameter of that name, or none.
std::optional<std::size_t> fittedIndex(std::string_view name);

/// Values held during a fit, by fitted index.
using HeldValues = std::array<std::optional<double>, fittedCount>;

/// The free parameters of one fit and the map between their logarithms and a cell.
class ParameterSet {
public:
    /// S and T as given; a held value outside the solver's domain throws model::DomainError.
    ParameterSet(double S, double T, const HeldValues &held);

    /// How many parameters move.
    std::size_t freeCount() const { return m_free.size(); }
    /// The fitted index of free parameter j.
    std::size_t fittedOf(std::size_t j) const { return m_free[j]; }
    /// Whether fitted parameter k is held.
    bool isHeld(std::size_t k) const { return m_held[k].has_value(); }

    /// The cell whose free parameters have these logarithms.
    model::CellParameters cell(const double *logs) const;
    /// The logarithms of a cell's free parameters.
    std::vector<double> logs(const model::CellParameters &cell) const;
    /// A cell with S, T and the held values set, the free parameters taken from `start`.
    model::CellParameters withHeld(model::CellParameters start) const;

private:
    double m_S;
    double m_T;
    HeldValues m_held;
    std::vector<std::size_t> m_free;
};

} // namespace fit
