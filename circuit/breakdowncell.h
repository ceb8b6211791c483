#pragma once
// One cell of a device of unlike cells: the cell equation of model/ (one diode, or two) with
// reverse-bias breakdown after Bishop (1988) and, for pvlib's bishop88 functions, the
// recombination current of thin-film cells (Merten et al. 1998). In the model's sign (negative
// while the cell delivers power), with the junction voltage x = V - Rs I:
//
//   I = f(x) = Io (e^(x/Vt) - 1) + Io2 (e^(x/Vt2) - 1) - Iph + Gsh x
//              + a Gbr x (1 - x/Vbr)^(-m) + Iph d2mutau / (NsVbi - x)
//
// Gsh is the ohmic shunt's conductance 1/Rsh(G) (0 in the dark), Gbr = 1/Rsh at 1000 W/m²:
// avalanche breakdown belongs to the junction, not to the light. With breakdown (a > 0) the
// junction voltage lies above Vbr, with recombination below NsVbi; f runs from -inf to +inf
// between them, so every current has its junction voltage.
//
// The equation is a small piece (junction(): f and its first three derivatives at x; bracket():
// where the x of a current lies) and one more equation of the exact solver (model/exactsolver.h:
// load(), junctionBracket(), currentBracket()), whose bracketed Newton search solves it both ways.

#include "model/cellparameters.h"
#include "model/device.h"
#include "model/exactsolver.h"

#include <limits>

namespace circuit {

/// Reverse-bias breakdown after Bishop (1988); a = 0: none.
struct Breakdown {
    double a = 0;      ///< breakdown factor: the share of the ohmic current in avalanche breakdown
    double Vbr = -5.5; ///< breakdown voltage, V (below 0)
    double m = 3.28;   ///< breakdown exponent (above 0)
};

/// The constants of one cell's equation.
struct CellConstants {
    double Iph = 0; ///< photocurrent, A
    double Io = 0;  ///< first diode's saturation current, A (above 0)
    double Vt = 0;  ///< its thermal voltage n k T / q, V
    double Io2 = 0; ///< second diode's saturation current, A (0: none)
    double Vt2 = 1; ///< its thermal voltage, V
    double Rs = 0;  ///< series resistance, ohm
    double Gsh = 0; ///< ohmic shunt conductance 1/Rsh(G), S (0: none)
    double Gbr = 0; ///< conductance the breakdown term scales, S
    Breakdown breakdown;
    double recombination = 0;                               ///< Iph d2mutau, A V (0: no recombination term)
    double NsVbi = std::numeric_limits<double>::infinity(); ///< built-in voltage of the intrinsic layer, V
};

/// f, df/dx and d2f/dx2 at one junction voltage, with what bounds their rounding.
struct JunctionPoint {
    double I = 0;     ///< model current f(x), A
    double dI = 0;    ///< conductance df/dx, S
    double ddI = 0;   ///< d2f/dx2, S/V
    double dddI = 0;  ///< d3f/dx3, S/V^2
    double noise = 0; ///< the rounding of one evaluation of f, A
    double rate = 0;  ///< how fast the steepest term changes: 1 / its voltage scale, 1/V
};

/// A range of junction voltages that holds a solution: f(lo) <= I <= f(hi).
struct JunctionBracket {
    double lo = 0;
    double hi = 0;
};

/// A junction voltage that carries a current, and f'(x) there.
struct JunctionSolution {
    double x = 0;  ///< V; -inf when no junction voltage carries the current
    double dI = 0; ///< S
};

/// The model current at a terminal voltage, its junction voltage and f'(x) there.
struct TerminalSolution {
    double I = 0;  ///< A; NaN when no current gives the voltage
    double x = 0;  ///< V
    double dI = 0; ///< S
};

/// One cell's equation, solved exactly.
class BreakdownCell {
public:
    /// Takes the constants as they are (the makers below check them).
    explicit BreakdownCell(const CellConstants &constants);

    /// The cell of `operating` (the seven parameters at the cell's irradiance G and temperature,
    /// model::operatingCell) and its second diode there; G 0 has no light and no ohmic shunt.
    /// The breakdown term scales 1/RshReference, the cell's Rsh at 1000 W/m^2.
    static BreakdownCell fromOperatingCell(const model::CellParameters &operating, const model::SecondDiode &second,
                                           double G, double RshReference, const Breakdown &breakdown);

    /// f and its derivatives at junction voltage x.
    JunctionPoint junction(double x) const;

    /// The cell as an equation of model::ExactSolver: its series resistance, photocurrent,
    /// leading thermal voltage, load f(x) + Iph and where its solutions lie.
    double Rs() const { return m_c.Rs; }
    double Iph() const { return m_c.Iph; }
    double Vt() const { return m_c.Vt; }
    model::JunctionLoad load(double x) const;
    model::Bracket junctionBracket(double through) const;
    model::Bracket currentBracket(double V) const;

    /// Where the junction voltage of model current I lies; lo is -inf when no junction voltage
    /// carries I (a dark cell without shunt and breakdown beyond its saturation current).
    JunctionBracket bracket(double I) const;
    /// The upper end of bracket(I) alone (the lower one may take a walk towards Vbr).
    double upperJunction(double I) const;

    /// The junction voltage of model current I and the conductance there.
    JunctionSolution solveJunction(double I) const;
    /// The same, started from a nearby junction voltage `start` (a walk along a curve).
    JunctionSolution solveJunction(double I, double start) const;
    /// The same inside a bracket known to hold it, from `start` inside it.
    JunctionSolution solveJunction(double I, JunctionBracket bracket, double start) const
    {
        return solve(I, bracket, start);
    }
    /// The junction voltage of model current I, V; -inf when none carries it.
    double junctionVoltage(double I) const { return solveJunction(I).x; }
    /// The terminal voltage of model current I, V.
    double voltage(double I) const { return junctionVoltage(I) + m_c.Rs * I; }
    /// dV/dI at junction voltage x: Rs + 1 / f'(x), ohm.
    double slopeResistance(double x) const;
    /// The model current at terminal voltage V and its junction voltage; NaN when no current
    /// gives V (Rs 0 and V outside (Vbr, NsVbi)).
    TerminalSolution solveTerminal(double V) const;
    /// The model current at terminal voltage V, A.
    double current(double V) const { return solveTerminal(V).I; }

    /// The delivered power's largest value between short and open circuit: its junction voltage.
    double maximumPowerJunction() const;

    const CellConstants &constants() const { return m_c; }

private:
    JunctionSolution solve(double I, JunctionBracket b, double start) const;
    // The load's terms and the sum of their roundings' scales (times eps: their rounding).
    model::JunctionLoad terms(double x, double &rounding) const;
    double towardBreakdown(double I) const;

    CellConstants m_c;
    double m_f0 = 0; // f(0)
    double m_lnIo = 0, m_invVt = 0;
    double m_lnIo2 = 0, m_invVt2 = 0;
    double m_aGbr = 0, m_invVbr = 0, m_onePlusInvM = 0; // a Gbr, 1 / Vbr, 1 + 1/m
};

/// Where a walk along a cell's curve in voltage stands (the solver's last point).
using CurrentWalk = model::ExactSolver<const BreakdownCell &>::CurveWalk;

/// The model current at terminal voltage V, started from the walk's last point along the
/// curve's derivatives there (a voltage outside the poles with Rs 0 gives NaN).
double currentAlong(const BreakdownCell &cell, double V, CurrentWalk &walk);

} // namespace circuit
