#pragma once
// The model current at a measured voltage from the exact solver, and its derivatives by the
// logarithms of the fitted parameters from implicit differentiation of the cell equation at
// the solution: exact, and no more work than the current itself.

#include "fit/parameterset.h"
#include "model/exactcell.h"

#include <array>

namespace fit {

/// The model current of one cell and its slopes by the logarithms of Jo, Jph, Rs, Rsh and n.
class CurrentSlopes {
public:
    /// Takes the derived constants of the cell once.
    explicit CurrentSlopes(const model::ExactCell &cell);

    /// The model current at V; dI/d(log p) for the five fitted parameters into `slopes`.
    double operator()(double V, std::array<double, oneDiodeCount> &slopes) const;

private:
    const model::ExactCell &m_cell;
    double m_logIo;
    double m_Io;
    double m_Iph;
    double m_Rs;
    double m_Rsh;
    double m_a; // n k T / q
};

} // namespace fit
