/*
 * Reads an irradiance or a temperature out of one line of text and gives it in W/m² or K. A line
 * is lowered, split at its first delimiter, and its key decides which of the two conditions it
 * states; lines with other keys drop out there. The value is then split into a number and a unit,
 * the number is read in one or two ways depending on its commas, and each reading goes through the
 * same unit conversion. A separate, stricter test tells whether a line looks like a key with a
 * value at all. Nothing is kept between calls.
 */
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

// Expects a lowered key without its bracketed unit. Long words match anywhere in the key, short
// symbols must be the whole key, and the order of the tests matters.
std::optional<MetadataCondition::Kind> kindOf(std::string_view key)
{
    using Kind = MetadataCondition::Kind;
    // Lowering leaves bytes above ASCII: the French word with either accented initial, in UTF-8
    // and in Latin-1.
    for (const std::string_view word : {"irradiance", "einstrahlung", "bestrahlungsst", "éclairement", "Éclairement",
                                        "\xE9"
                                        "clairement",
                                        "\xC9"
                                        "clairement",
                                        "irradiation", "light intensity"})
        if (contains(key, word))
            return Kind::Irradiance;
    // Compared whole: as substrings these letters would turn up in unrelated keys, "voltage" for
    // one.
    if (key == "g" || key == "intensity" || key == "e")
        return Kind::Irradiance;
    // Has to come before the temperature words, or "ambient temperature" and "temperature
    // coefficient" would pass for the temperature sought.
    for (const std::string_view other : {"ambient", "room", "air", "umgebung", "ambiante", "coefficient"})
        if (contains(key, other))
            return std::nullopt;
    for (const std::string_view word : {"temperature", "temperatur", "température", "temp\xE9rature", "temperatura"})
        if (contains(key, word))
            return Kind::Temperature;
    if (key == "t" || key == "tcell" || key == "t_cell" || key == "tc")
        return Kind::Temperature;
    return std::nullopt;
}

// Irradiance units, in W/m².
std::optional<double> irradianceScale(std::string unit)
{
    // Folds spellings together so that the table stays short: "w / m^2" becomes "w/m2" and
    // "w*m^-2" becomes "wm-2". An empty unit counts as W/m²; 100 mW/cm² gives 100 · 10 = 1000.
    std::erase_if(unit, [](char c) { return c == ' ' || c == '^' || c == '*'; });
    // Squares in UTF-8 (\xC2\xB2) and Latin-1 (\xB2).
    for (const auto &[text, scale] : std::array<std::pair<std::string_view, double>, 17>{{{"", 1},
                                                                                          {"w/m2", 1},
                                                                                          {"w/m\xC2\xB2", 1},
                                                                                          {"w/m\xB2", 1},
                                                                                          {"wm-2", 1},
                                                                                          {"w/sqm", 1},
                                                                                          {"kw/m2", 1000},
                                                                                          {"kw/m\xC2\xB2", 1000},
                                                                                          {"kw/m\xB2", 1000},
                                                                                          {"mw/cm2", 10},
                                                                                          {"mw/cm\xC2\xB2", 10},
                                                                                          {"mw/cm\xB2", 10},
                                                                                          {"w/cm2", 10000},
                                                                                          {"w/cm\xC2\xB2", 10000},
                                                                                          {"sun", 1000},
                                                                                          {"suns", 1000},
                                                                                          {"mwcm-2", 10}}})
        if (unit == text)
            return scale;
    // An unknown unit gives no value rather than one on a guessed scale.
    return std::nullopt;
}

// A temperature in a unit, in K.
std::optional<double> kelvins(double value, std::string unit)
{
    std::erase_if(unit, [](char c) { return c == ' '; });
    // 25 without a unit becomes 298.15 K, while 298.15 stays as it is; exactly 200 still counts as
    // °C.
    if (unit.empty())
        return value > unitlessKelvinAbove ? value : value + zeroCelsius;
    // Degree signs in UTF-8 (\xC2\xB0, \xC2\xBA, ℃) and Latin-1 (\xB0, \xBA).
    for (const std::string_view celsius : {"\xC2\xB0"
                                           "c",
                                           "c", "degc", "deg.c", "celsius", "\xE2\x84\x83", "grad", "gradc",
                                           "\xC2\xBA"
                                           "c",
                                           "\xB0"
                                           "c",
                                           "\xBA"
                                           "c"})
        if (unit == celsius)
            return value + zeroCelsius;
    if (unit == "k" || unit == "kelvin")
        return value;
    // 77 °F gives 45 · 5 / 9 = 25 °C, so 298.15 K.
    if (unit == "\xC2\xB0"
                "f" ||
        unit == "\xB0"
                "f" ||
        unit == "f" || unit == "degf")
        return (value - 32) * 5 / 9 + zeroCelsius;
    return std::nullopt;
}

// Both are empty when the number cannot be read; grouped is filled just for the ambiguous case, so
// "1,000" gives value 1 and grouped 1000.
struct NumberReading {
    std::optional<double> value;   // commas as decimal commas where they can be
    std::optional<double> grouped; // a lone comma before three digits as a thousands separator
};

std::optional<double> parsed(const std::string &number)
{
    // from_chars accepts a leading minus but no plus, hence the copy from which the plus is
    // dropped.
    std::string text = number;
    if (!text.empty() && text.front() == '+')
        text.erase(0, 1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "1.2.3" stops at its second point and is refused instead of
    // being read as 1.2. A number too large for a double fails here too.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string without(std::string text, char c)
{
    std::erase(text, c);
    return text;
}

// Whether a number's digits are grouped by commas as thousands are: one to three before the
// first, three after each.
bool groupsOfThree(const std::string &number)
{
    // Counting from the first digit leaves a sign out of the group's length, so "-1,000" has one
    // digit before its comma.
    const std::size_t first = number.find(','), start = number.find_first_of("0123456789");
    if (first == std::string::npos || start > first || first - start > 3)
        return false;
    for (std::size_t k = number.find(','); k != std::string::npos; k = number.find(',', k + 1)) {
        std::size_t digits = 0;
        while (k + 1 + digits < number.size() && number[k + 1 + digits] >= '0' && number[k + 1 + digits] <= '9')
            ++digits;
        // k + 4 is the character after the three digits: the end, another comma or the decimal
        // point may stand there. "1,23,456" fails on its two digits, "1,0000" on its fourth.
        if (digits != 3 || (k + 4 < number.size() && number[k + 4] != ',' && number[k + 4] != '.'))
            return false;
    }
    return true;
}

// A number with commas and points: where both are written the last one is the decimal mark;
// several commas group thousands; a lone comma is a decimal comma, or ambiguous before three digits.
NumberReading readGroupedNumber(const std::string &number)
{
    const auto commas = std::count(number.begin(), number.end(), ',');
    const auto points = std::count(number.begin(), number.end(), '.');
    if (commas == 0)
        return {parsed(number), std::nullopt};
    std::string decimal = number;
    std::replace(decimal.begin(), decimal.end(), ',', '.');
    if (points > 0) {
        // "1.234,5" has its comma last, so the points go and the comma becomes the decimal mark:
        // 1234.5.
        if (number.rfind(',') > number.rfind('.')) {
            std::string text = without(number, '.');
            std::replace(text.begin(), text.end(), ',', '.');
            return {parsed(text), std::nullopt};
        }
        // "1,234.5" gives 1234.5; badly grouped digits such as "1,23.4" give no value.
        return {groupsOfThree(number) ? parsed(without(number, ',')) : std::nullopt, std::nullopt};
    }
    if (commas > 1)
        return {groupsOfThree(number) ? parsed(without(number, ',')) : std::nullopt, std::nullopt};
    // Both readings are kept since the text alone cannot settle it. "1000,500" does not come here:
    // four digits before the comma rule out grouping, and it reads as 1000.5.
    if (groupsOfThree(number) && number.find('e') == std::string::npos)
        return {parsed(decimal), parsed(without(number, ','))};
    return {parsed(decimal), std::nullopt};
}

} // namespace

// Takes fewer delimiters than readMetadataLine: a comma, semicolon or tab does not count, so a
// data row like "0.1,5.2" is no key with a value.
bool isKeyValueLine(std::string_view line)
{
    const std::size_t mark = line.find_first_of(":=");
    return mark != std::string_view::npos && mark > 0 && !trimmed(line.substr(mark + 1)).empty();
}

// Empty when the key names neither condition or no number follows it. A number that cannot be
// read, or one with an unknown unit or an impossible value, still returns the condition's kind,
// with value left empty.
std::optional<MetadataCondition> readMetadataLine(std::string_view line)
{
    // The views taken below point into this string, so it must outlive them and stay unchanged.
    const std::string text = lowered(trimmed(line));
    const std::size_t mark = text.find_first_of(":=,;\t");
    if (mark == std::string::npos || mark == 0)
        return std::nullopt;
    std::string_view key = trimmed(std::string_view(text).substr(0, mark));
    std::string_view value = trimmed(std::string_view(text).substr(mark + 1));
    // A unit may stand with the key: "Irradiance (W/m2): 1000".
    std::string_view keyUnit;
    // The unit must come off before kindOf, which compares short keys whole: "t (k)" leaves the
    // key "t" and the unit "k".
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

    // The number: commas count where the comma is no delimiter.
    std::string number;
    std::size_t k = 0;
    if (k < value.size() && (value[k] == '-' || value[k] == '+'))
        number += value[k++];
    // In "temperature: 25,3" the comma belongs to the number; in "irradiance,1000,w/m2" it ends
    // it, leaving ",w/m2" for the unit.
    while (k < value.size() && ((value[k] >= '0' && value[k] <= '9') || value[k] == '.' ||
                                (value[k] == ',' && text[mark] != ',') || value[k] == 'e')) {
        number += value[k];
        ++k;
    }
    if (number.empty() || number == "-" || number == "+")
        return std::nullopt;
    std::string_view rest = value.substr(k);
    while (!rest.empty() && (rest.front() == ',' || rest.front() == ';'))
        rest.remove_prefix(1);
    std::string unit(trimmed(rest));
    // A unit written after the number wins over the one beside the key.
    if (unit.empty())
        unit = std::string(keyUnit);

    MetadataCondition condition{*kind, std::nullopt, std::nullopt};
    const NumberReading reading = readGroupedNumber(number);
    // Applied to both readings, so each must pass the unit and range checks by itself; an absent
    // reading stays absent. Zero irradiance is accepted, a temperature of 0 K or below is not:
    // -300 °C would be -26.85 K.
    const auto inUnit = [&](std::optional<double> parsed) -> std::optional<double> {
        if (!parsed)
            return std::nullopt;
        if (*kind == MetadataCondition::Kind::Irradiance) {
            const auto scale = irradianceScale(unit);
            if (!scale || *parsed < 0)
                return std::nullopt;
            return *parsed * *scale;
        }
        const auto temperature = kelvins(*parsed, unit);
        if (!temperature || *temperature <= 0)
            return std::nullopt;
        return temperature;
    };
    condition.value = inUnit(reading.value);
    condition.grouped = inUnit(reading.grouped);
    return condition;
}

} // namespace fit
