#pragma once
// A string's voltage at its current. In a string every current has one voltage: each kind of
// cell is solved once at the string's current (breakdowncell.h), a substring adds its cells'
// voltages, an ideal bypass diode holds it at -Vf from the current on which they add up to -Vf
// (the cells then carry that current and the diode the rest), a Shockley diode shares the
// current with the cells at a common voltage. Modules and strings add their parts.
//
// Currents are in the model's sign (negative while the device delivers power). A string's
// voltage rises with its current, so its current at a voltage is found by bracketed inversion.

#include "circuit/topology.h"

#include <limits>
#include <vector>

namespace circuit {

/// A voltage with dV/dI just below and just above its current: they differ where an ideal
/// bypass diode turns on (below, it conducts and its substring's voltage no longer moves).
struct StringValue {
    double V = 0;
    double below = 0; ///< dV/dI below, ohm
    double above = 0; ///< dV/dI above, ohm
    double size = 0;  ///< the sum of its parts' magnitudes, which bounds V's rounding, V
};

/// One kind's cell at a current: its junction voltage, terminal voltage and dV/dI.
struct KindValue {
    double x = 0;
    double V = 0;
    double r = 0;
};

/// What a solve remembers between the points of a walk: each kind's last solution, each
/// string type's last current, and values at the current being evaluated.
class Workspace {
public:
    explicit Workspace(const Topology &topology);

    /// Keeps the walks' present state; returns its number.
    std::size_t save();
    /// Starts the walks again from a kept state.
    void restore(std::size_t state);
    /// Starts them from two kept states, between which the next solutions lie.
    void restore(std::size_t state, std::size_t other);

private:
    friend class StringSolver;
    struct KindWalk {
        double I = std::numeric_limits<double>::quiet_NaN(); ///< the current of `value`
        KindValue value;
        double dI = 0; ///< f'(x) there
    };
    struct Memo {
        double I = std::numeric_limits<double>::quiet_NaN();
        StringValue value;
    };
    struct StringWalk {
        double V = std::numeric_limits<double>::quiet_NaN();
        double I = 0;
        double slope = 0; ///< dV/dI
    };
    std::vector<KindWalk> m_kinds;
    std::vector<KindWalk> m_otherKinds; ///< the kinds at the other state of restore(state, other)
    std::vector<Memo> m_substrings;
    std::vector<double> m_cellsCurrent; ///< Shockley: each substring type's last cell current
    std::vector<StringWalk> m_strings;
    std::vector<StringWalk> m_otherStrings;
    std::vector<KindWalk> m_savedKinds;
    std::vector<double> m_savedCellsCurrents;
    std::vector<StringWalk> m_savedStrings;
};

/// The strings of a grouped device.
class StringSolver {
public:
    /// `Tdevice` is the temperature of a Shockley bypass diode, K.
    StringSolver(const Topology &topology, const Bypass &bypass, double Tdevice);

    const Topology &topology() const { return m_topology; }
    const Bypass &bypass() const { return m_bypass; }

    /// A kind's cell at model current I.
    KindValue kind(int kind, double I, Workspace &w) const;
    /// The current a substring's cells carry at string current I (I itself, or less with a bypass diode conducting).
    double cellsCurrent(int substringType, double I, Workspace &w) const;
    /// A substring's voltage at string current I.
    StringValue substring(int substringType, double I, Workspace &w) const;
    /// A string type's voltage at string current I.
    StringValue string(int stringType, double I, Workspace &w) const;
    /// The current of a string type at voltage V (the nearest to the last one found when a
    /// stretch of currents gives V, as only a string of bypassed substrings can).
    double current(int stringType, double V, Workspace &w) const;

    /// The current at which an ideal bypass diode starts to conduct: its cells add up to -Vf.
    double turnOn(int substringType) const { return m_turnOn[static_cast<std::size_t>(substringType)]; }
    /// The bypass diode's current and dI/dV at substring voltage V (Shockley).
    double diodeCurrent(double V) const;
    double diodeConductance(double V) const;
    /// A string type's open-circuit voltage and short-circuit current (NaN for a type no string is of).
    double openCircuit(int stringType) const { return m_open[static_cast<std::size_t>(stringType)]; }
    double shortCircuit(int stringType) const { return m_short[static_cast<std::size_t>(stringType)]; }

private:
    StringValue cells(int substringType, double I, Workspace &w) const;
    StringValue shockley(int substringType, double I, Workspace &w) const;
    double largestPhotocurrent(const std::vector<KindCount> &kinds) const;

    const Topology &m_topology;
    Bypass m_bypass;
    double m_diodeVt = 0;
    std::vector<double> m_turnOn;
    std::vector<double> m_open;
    std::vector<double> m_short;
};

} // namespace circuit
