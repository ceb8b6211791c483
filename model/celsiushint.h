#pragma once
// Temperatures are in kelvin throughout. A cell temperature far below any at which cells are
// measured was most likely given in degrees Celsius; the front ends warn of it with this hint.

#include <optional>
#include <string>

namespace model {

/// Temperatures below this, K, are taken for degrees Celsius by celsiusHint.
inline constexpr double coldestLikelyTemperature = 200;

/// For T below coldestLikelyTemperature, "33 K: did you mean 306.15 K?" (T read as °C); none
/// otherwise.
std::optional<std::string> celsiusHint(double T);

} // namespace model
