#pragma once
// A device of unlike cells solved exactly: its curve, every local maximum of its power, its
// figures, its bypass diodes and each cell's operating point. Map of circuit/:
//
//   breakdowncell.h  one cell's equation with reverse breakdown, and its solution
//   layout.h         what the user describes: cells, substrings, bypass, modules, strings, shade
//   shadefile.h      the shade read from a CSV file
//   topology.h       the device grouped into distinct kinds of cells, substrings, modules, strings
//   stringsolver.h   a string's voltage at its current, and its current at a voltage
//   curvesampler.h   the curve walked densely enough for every knee, and its maxima
//   array.h          this: the whole device
//
// Strings in parallel share the voltage: each string's current at a voltage is found by
// inverting its rising voltage. A device of one kind of string is walked along its current.
// Currents are in the model's sign (negative while the device delivers power) except where a
// record says "delivered".

#include "circuit/layout.h"
#include "model/exactcell.h"

#include <memory>
#include <optional>
#include <vector>

namespace circuit {

/// A local maximum of the delivered power.
struct PowerMaximum {
    double V = 0;        ///< V
    double I = 0;        ///< the delivered current, A
    double P = 0;        ///< the delivered power, W
    bool global = false; ///< whether it is the largest
};

/// A bypass diode: where it sits, from which current of its string on it conducts, and whether
/// it conducts at the operating point asked for.
struct BypassState {
    int string = 1; ///< from 1
    int module = 1;
    int substring = 1;
    /// The delivered current of its string from which the diode conducts; none when it does not
    /// between 0 A and the string's short-circuit current. An ideal diode conducts once its
    /// cells add up to -Vf; a Shockley diode once it takes more of a further ampere than its
    /// cells (its conductance exceeds theirs).
    std::optional<double> onAt;
    bool conducting = false;
};

/// One cell at an operating point of the device.
struct CellOperatingPoint {
    int string = 1; ///< from 1
    int module = 1;
    int cell = 1;
    double G = 0;     ///< W/m^2
    double Tcell = 0; ///< K
    double V = 0;     ///< the cell's voltage, V
    double I = 0;     ///< its current in the model's sign, A
    double P = 0;     ///< V I: the power it dissipates (delivered when negative), W
};

/// The whole solution.
struct ArraySolution {
    /// Voc, Isc, Pmax (global), Vmp, Imp, FF (none without power), Eff over the light on all
    /// cells, Roc, Rsc.
    model::ExactFigures figures;
    std::vector<PowerMaximum> maxima;                        ///< in rising voltage
    std::vector<model::CurvePoint> curve;                    ///< from short to open circuit, rising voltage
    std::vector<BypassState> bypass;                         ///< every diode, conducting: at the global maximum
    std::optional<CellOperatingPoint> hottestAtMaximum;      ///< the cell dissipating most there
    std::optional<CellOperatingPoint> hottestAtShortCircuit; ///< and at 0 V
};

/// The least number of points of a curve (knees, turn-ons and maxima come on top).
inline constexpr std::size_t leastCurvePoints = 500;

class StringSolver;
class Topology;

/// A device of unlike cells.
class Array {
public:
    /// Checks (CircuitError, model::DomainError) and groups the device.
    explicit Array(const ArrayParameters &parameters);
    ~Array();
    Array(Array &&) noexcept;
    Array &operator=(Array &&) noexcept;

    /// The curve, every maximum, the figures, the bypass diodes and the hottest cells.
    ArraySolution solve() const;
    /// The device's current at terminal voltage V (model sign), A.
    double current(double V) const;
    /// Every cell at terminal voltage V, in series order string by string.
    std::vector<CellOperatingPoint> operatingPoints(double V) const;
    /// Every bypass diode, conducting at terminal voltage V.
    std::vector<BypassState> bypassStates(double V) const;

    const ArrayParameters &parameters() const { return m_parameters; }

private:
    struct Solved;
    ArrayParameters m_parameters;
    std::unique_ptr<Solved> m_solved;
};

} // namespace circuit
