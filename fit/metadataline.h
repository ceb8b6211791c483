#pragma once
// The measurement conditions an instrument writes above its table: "Irradiance: 1000 W/m2",
// "Temperature = 25 °C", "Cell temperature (K),298.15", "G;0,8 suns", in UTF-8 or Latin-1
// ("25 \xB0C").

#include <optional>
#include <string_view>

namespace fit {

/// A condition given by one line.
struct MetadataCondition {
    enum class Kind { Irradiance, Temperature } kind;
    /// W/m² or K; none when the line names the condition with a number that cannot be read or
    /// in a unit not known.
    std::optional<double> value;
    /// The value with a comma read as a thousands separator where the number reads both ways
    /// ("1,000": a thousand, or one with a decimal comma); `value` takes the decimal comma.
    std::optional<double> grouped;
};

/// The irradiance or cell temperature a line gives; none for any other line (an ambient
/// temperature, a line without a number). Commas and points group thousands where both are
/// written ("1,000.5", "1.000,5") or a comma stands before each group of three digits.
std::optional<MetadataCondition> readMetadataLine(std::string_view line);

/// Whether a line is "key: value" or "key = value" rather than a header or a row.
bool isKeyValueLine(std::string_view line);

} // namespace fit
