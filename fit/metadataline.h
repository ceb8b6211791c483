#pragma once
// The measurement conditions an instrument writes above its table: "Irradiance: 1000 W/m2",
// "Temperature = 25 °C", "Cell temperature (K),298.15", "G;0,8 suns".

#include <optional>
#include <string_view>

namespace fit {

/// A condition given by one line.
struct MetadataCondition {
    enum class Kind { Irradiance, Temperature } kind;
    double value; ///< W/m² or K
};

/// The irradiance or cell temperature a line gives; none for any other line (an ambient
/// temperature, an unknown unit, no number).
std::optional<MetadataCondition> readMetadataLine(std::string_view line);

/// Whether a line is "key: value" or "key = value" rather than a header or a row.
bool isKeyValueLine(std::string_view line);

} // namespace fit
