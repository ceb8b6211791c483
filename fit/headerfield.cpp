/*
 * Splits a header field into a name and a unit at the first separator that applies, then looks
 * each up by exact match. Without a separator the whole field is tried both as a unit and as a
 * name. Text that is not recognised leaves the optional fields empty instead of throwing. The name
 * decides the quantity before the unit does, and the two are not compared: "Voltage (mA)" gives
 * the quantity Voltage with a unit of Current.
 */
#include "fit/headerfield.h"

#include "platform/textfield.h"

#include <algorithm>
#include <array>

namespace fit {

namespace {

using platform::lowered;
using platform::trimmed;

// Names of the columns as instruments and spreadsheets in several languages write them.
constexpr std::array<std::string_view, 14> voltageNames = {"v",        "u",       "voltage",      "volt",    "volts",
                                                           "spannung", "tension", "tensione",     "voltaje", "tensión",
                                                           "vbias",    "v_bias",  "bias voltage", "napięcie"};
constexpr std::array<std::string_view, 11> currentNames = {
    "i", "current", "strom", "stromstärke", "courant", "corrente", "corriente", "intensité", "prąd", "i_meas", "imeas"};

struct Prefix {
    std::string_view text;
    int power;
};
// Longest first, so that "µ" is not read as a byte of something else; µ in UTF-8 (micro sign,
// Greek mu) and in Latin-1 (\xB5).
constexpr std::array<Prefix, 8> prefixes = {
    {{"\xC2\xB5", -6}, {"\xCE\xBC", -6}, {"\xB5", -6}, {"u", -6}, {"m", -3}, {"n", -9}, {"p", -12}, {"k", 3}}};

std::optional<Quantity> baseUnit(std::string_view text)
{
    const std::string base = lowered(text);
    if (base == "v" || base == "volt" || base == "volts")
        return Quantity::Voltage;
    if (base == "a" || base == "amp" || base == "amps" || base == "ampere" || base == "amperes")
        return Quantity::Current;
    return std::nullopt;
}

// The field is lowered before an exact comparison, so entries in the name lists must be lower
// case.
std::optional<Quantity> namedQuantity(std::string_view name)
{
    const std::string n = lowered(trimmed(name));
    if (std::find(voltageNames.begin(), voltageNames.end(), n) != voltageNames.end())
        return Quantity::Voltage;
    if (std::find(currentNames.begin(), currentNames.end(), n) != currentNames.end())
        return Quantity::Current;
    return std::nullopt;
}

} // namespace

std::optional<Unit> unitOf(std::string_view text)
{
    text = trimmed(text);
    if (const auto q = baseUnit(text))
        return Unit{*q, 0};
    // Compared as bytes with their case kept: "MV" matches no prefix and gives no unit.
    for (const Prefix &p : prefixes) {
        if (text.starts_with(p.text)) {
            // The prefix's case matters (m, not M); the unit's does not.
            const std::string_view rest = text.substr(p.text.size());
            // Only a single letter may follow a prefix: "mV" gives Voltage with power -3, while
            // "mvolt" gives none.
            if (rest.size() == 1)
                if (const auto q = baseUnit(rest))
                    return Unit{*q, p.power};
        }
    }
    return std::nullopt;
}

HeaderField readHeaderField(std::string_view field)
{
    field = trimmed(field);
    std::string_view name = field;
    std::string_view unit;
    bool hasUnit = false;
    // `width` is the separator's length and `closed` drops a final bracket. "Voltage (mV)" has 12
    // bytes and splits at 8, which leaves 12 - 8 - 1 - 1 = 2 for "mV".
    const auto splitAt = [&](std::size_t at, std::size_t width, bool closed) {
        name = field.substr(0, at);
        unit = field.substr(at + width, field.size() - at - width - (closed ? 1 : 0));
        hasUnit = true;
    };
    // Brackets come first so that a slash or comma inside them does not split the field. The
    // underscore comes last and counts only before a readable unit: "V_mV" is split, but "i_meas"
    // stays whole and is found as a name.
    if (field.ends_with(')') && field.rfind('(') != std::string_view::npos)
        splitAt(field.rfind('('), 1, true);
    else if (field.ends_with(']') && field.rfind('[') != std::string_view::npos)
        splitAt(field.rfind('['), 1, true);
    else if (const std::size_t slash = field.find('/'); slash != std::string_view::npos)
        splitAt(slash, 1, false);
    else if (const std::size_t mark = field.find_first_of(",;"); mark != std::string_view::npos)
        splitAt(mark, 1, false);
    else if (const std::size_t in = lowered(field).find(" in "); in != std::string::npos)
        splitAt(in, 4, false);
    else if (const std::size_t under = field.rfind('_');
             under != std::string_view::npos && unitOf(field.substr(under + 1)))
        splitAt(under, 1, false);

    HeaderField result;
    if (hasUnit) {
        // The text is kept even when unitOf cannot read it.
        result.unitText = std::string(trimmed(unit));
        result.unit = unitOf(unit);
    } else if (const auto bare = unitOf(name)) {
        // A field that is only a unit ("mV") names its quantity by it.
        result.unitText = std::string(trimmed(name));
        result.unit = bare;
    }
    result.quantity = namedQuantity(name);
    // A field such as "(mV)" has an empty name, so its unit supplies the quantity.
    if (!result.quantity && trimmed(name).empty() && result.unit)
        result.quantity = result.unit->quantity;
    // Reached by a bare "mA", which is in neither name list; a bare "V" was already found as a
    // name.
    if (!result.quantity && !hasUnit && result.unit)
        result.quantity = result.unit->quantity;
    return result;
}

} // namespace fit
