#pragma once
// A device of unlike cells as the user describes it: strings in parallel, each of modules in
// series, each of cells in series grouped into substrings bridged by bypass diodes. Every cell
// is the device's cell (the seven parameters at 1000 W/m² and T, a second diode, the
// temperature model) at its own irradiance and temperature, the device's unless the shade
// says otherwise, with reverse-bias breakdown (circuit/breakdowncell.h).

#include "circuit/breakdowncell.h"
#include "model/cellparameters.h"
#include "model/device.h"
#include "model/exactcell.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace circuit {

/// How each substring is bridged.
struct Bypass {
    enum class Kind {
        Ideal,    ///< an ideal diode of forward voltage Vf: the substring never falls below -Vf
        Shockley, ///< a Shockley diode IS (e^(-V / (N k Tcell / q)) - 1) at the device's Tcell
        None,     ///< no diodes
    };
    Kind kind = Kind::Ideal;
    double Vf = 0.5; ///< the ideal diode's forward voltage, V
    double IS = 0;   ///< the Shockley diode's saturation current, A
    double N = 1;    ///< its ideality factor
};

/// The most modules in a string and strings in parallel.
inline constexpr int maximumModules = 100'000;
inline constexpr int maximumStrings = 100'000;

/// How the cells are connected.
struct Layout {
    int cells = 60;              ///< cells in series in each module
    std::vector<int> substrings; ///< substring sizes in series order, adding up to cells; empty: one
    int modules = 1;             ///< modules in series in each string
    int strings = 1;             ///< strings in parallel
};

/// The sizes of `count` substrings splitting `cells` evenly (the first ones one larger when it
/// does not divide); throws CircuitError unless 1 <= count <= cells.
std::vector<int> evenSubstrings(int cells, int count);

/// A cell whose conditions differ from the device's; places number from 1 in series order.
struct ShadedCell {
    int string = 1;
    int module = 1;
    int cell = 1;
    double G = 0;                ///< irradiance, W/m^2 (0: no light)
    std::optional<double> Tcell; ///< cell temperature, K; none: the device's
    bool operator==(const ShadedCell &) const = default;
};

/// Everything a device of unlike cells is made of.
struct ArrayParameters {
    model::CellParameters cell;          ///< one cell at 1000 W/m^2 and T
    model::SecondDiode second;           ///< its second diode (Jo2 0: none)
    model::TemperatureModel temperature; ///< how it follows the temperature
    double G = 1000;                     ///< the device's irradiance, W/m^2
    std::optional<double> Tcell;         ///< the device's cell temperature, K; none: the cell's T
    Breakdown breakdown;
    Bypass bypass;
    Layout layout;
    std::vector<ShadedCell> shade; ///< the cells that differ, each at most once
};

/// The values of a device a front end names by its own words.
enum class Field {
    Cells,
    Substrings,
    Modules,
    Strings,
    BypassVoltage,
    BypassSaturation,
    BypassIdeality,
    BreakdownFactor,
    BreakdownVoltage,
    BreakdownExponent,
    Shade,
};

/// A value of a device outside its domain: which one and the rule it breaks; for the shade, the
/// entry (0-based) too. what() reads "breakdown factor must be 0 or greater".
class CircuitError : public model::DomainError {
public:
    CircuitError(Field field, const std::string &rule, std::size_t entry = 0);
    Field field() const { return m_field; }
    const std::string &rule() const { return m_rule; }
    /// The shade's entry the rule concerns.
    std::size_t entry() const { return m_entry; }

private:
    Field m_field;
    std::string m_rule;
    std::size_t m_entry;
};

/// What is wrong with a shaded cell in a device of this layout ("cell 61 lies outside the
/// module of 60 cells", "G must be a finite number, 0 or greater"); none when nothing is.
std::optional<std::string> shadeProblem(const Layout &layout, const ShadedCell &cell);

/// Checks every value (CircuitError, or model::DomainError for the cell and the conditions).
void checkArray(const ArrayParameters &parameters);

} // namespace circuit
