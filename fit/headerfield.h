#pragma once
// What a header field of a measured table says: which quantity its name stands for
// ("Voltage", "U", "Spannung", "I", "Strom", "Courant" …, any case) and in which unit
// ("Voltage (mV)", "I [uA]", "U / V", "V_mV", or a bare "mA").

#include <optional>
#include <string>
#include <string_view>

namespace fit {

enum class Quantity { Voltage, Current };

/// A unit of a quantity as a power of ten of V or A (mV: Voltage, -3).
struct Unit {
    Quantity quantity = Quantity::Voltage;
    int power = 0;
};

/// A unit text: V or A (also Volt, Volts, Amp, Ampere, any case) with k, m, µ, u, n or p before
/// it; none for anything else.
std::optional<Unit> unitOf(std::string_view text);

/// A header field read as a name and a unit.
struct HeaderField {
    std::optional<Quantity> quantity; ///< what the name (or a bare unit) stands for
    std::string unitText;             ///< the unit as written; empty when the field gives none
    std::optional<Unit> unit;         ///< the unit read, when it is one
};

/// Reads one (trimmed) header field.
HeaderField readHeaderField(std::string_view field);

} // namespace fit
