#include "fit/metadataline.h"

#include "platform/textfield.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace fit {

namespace {

using platform::lowered;

constexpr double zeroCelsius = 273.15;
// A temperature written without a unit is in °C unless it could only be kelvins.
constexpr double unitlessKelvinAbove = 200;

// A key or value without the blanks and quotes around it.
std::string_view trimmed(std::string_view s)
{
    return platform::trimmed(s, " \t\"");
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::optional<MetadataCondition::Kind> kindOf(std::string_view key)
{
    using Kind = MetadataCondition::Kind;
    for (const std::string_view word : {"irradiance", "einstrahlung", "bestrahlungsst", "éclairement", "irradiation",
                                        "light intensity"})
        if (contains(key, word))
            return Kind::Irradiance;
    if (key == "g" || key == "intensity" || key == "e")
        return Kind::Irradiance;
    for (const std::string_view other : {"ambient", "room", "air", "umgebung", "ambiante", "coefficient"})
        if (contains(key, other))
            return std::nullopt;
    for (const std::string_view word : {"temperature", "temperatur", "température", "temperatura"})
        if (contains(key, word))
            return Kind::Temperature;
    if (key == "t" || key == "tcell" || key == "t_cell" || key == "tc")
        return Kind::Temperature;
    return std::nullopt;
}

// Irradiance units, in W/m².
std::optional<double> irradianceScale(std::string unit)
{
    std::erase_if(unit, [](char c) { return c == ' ' || c == '^' || c == '*'; });
    for (const auto &[text, scale] : std::array<std::pair<std::string_view, double>, 14>{{
             {"", 1},           {"w/m2", 1},        {"w/m\xC2\xB2", 1}, {"wm-2", 1},
             {"w/sqm", 1},      {"kw/m2", 1000},    {"kw/m\xC2\xB2", 1000}, {"mw/cm2", 10},
             {"mw/cm\xC2\xB2", 10}, {"w/cm2", 10000}, {"w/cm\xC2\xB2", 10000}, {"sun", 1000},
             {"suns", 1000},    {"mwcm-2", 10}}})
        if (unit == text)
            return scale;
    return std::nullopt;
}

// A temperature in a unit, in K.
std::optional<double> kelvins(double value, std::string unit)
{
    std::erase_if(unit, [](char c) { return c == ' '; });
    if (unit.empty())
        return value > unitlessKelvinAbove ? value : value + zeroCelsius;
    for (const std::string_view celsius : {"\xC2\xB0" "c", "c", "degc", "deg.c", "celsius", "\xE2\x84\x83", "grad",
                                           "gradc", "\xC2\xBA" "c"})
        if (unit == celsius)
            return value + zeroCelsius;
    if (unit == "k" || unit == "kelvin")
        return value;
    if (unit == "\xC2\xB0" "f" || unit == "f" || unit == "degf")
        return (value - 32) * 5 / 9 + zeroCelsius;
    return std::nullopt;
}

} // namespace

bool isKeyValueLine(std::string_view line)
{
    const std::size_t mark = line.find_first_of(":=");
    return mark != std::string_view::npos && mark > 0 && !trimmed(line.substr(mark + 1)).empty();
}

std::optional<MetadataCondition> readMetadataLine(std::string_view line)
{
    const std::string text = lowered(trimmed(line));
    const std::size_t mark = text.find_first_of(":=,;\t");
    if (mark == std::string::npos || mark == 0)
        return std::nullopt;
    std::string_view key = trimmed(std::string_view(text).substr(0, mark));
    std::string_view value = trimmed(std::string_view(text).substr(mark + 1));
    // A unit may stand with the key: "Irradiance (W/m2): 1000".
    std::string_view keyUnit;
    if (key.ends_with(')') || key.ends_with(']')) {
        const std::size_t open = key.find_last_of("([");
        if (open != std::string_view::npos) {
            keyUnit = trimmed(key.substr(open + 1, key.size() - open - 2));
            key = trimmed(key.substr(0, open));
        }
    }
    const auto kind = kindOf(key);
    if (!kind)
        return std::nullopt;

    // The number: a decimal comma counts where the comma is no delimiter.
    std::string number;
    std::size_t k = 0;
    if (k < value.size() && (value[k] == '-' || value[k] == '+'))
        number += value[k++];
    while (k < value.size() && ((value[k] >= '0' && value[k] <= '9') || value[k] == '.' ||
                                (value[k] == ',' && text[mark] != ',')  || value[k] == 'e')) {
        number += value[k] == ',' ? '.' : value[k];
        ++k;
    }
    if (!number.empty() && number.front() == '+')
        number.erase(0, 1);
    double parsed = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(parsed))
        return std::nullopt;
    std::string_view rest = value.substr(k);
    while (!rest.empty() && (rest.front() == ',' || rest.front() == ';'))
        rest.remove_prefix(1);
    std::string unit(trimmed(rest));
    if (unit.empty())
        unit = std::string(keyUnit);

    if (*kind == MetadataCondition::Kind::Irradiance) {
        const auto scale = irradianceScale(unit);
        if (!scale || parsed < 0)
            return std::nullopt;
        return MetadataCondition{*kind, parsed * *scale};
    }
    const auto temperature = kelvins(parsed, unit);
    if (!temperature || *temperature <= 0)
        return std::nullopt;
    return MetadataCondition{*kind, *temperature};
}

} // namespace fit
