#include "model/celsiushint.h"

#include "platform/numbertext.h"

#include <cmath>

namespace model {

namespace {

// 0 °C, K.
constexpr double celsiusZero = 273.15;

} // namespace

std::optional<std::string> celsiusHint(double T)
{
    if (!(T < coldestLikelyTemperature))
        return std::nullopt;
    // Rounded to a micro-kelvin, so that 33 °C reads 306.15 K and not its binary residue.
    const double kelvin = std::round((T + celsiusZero) * 1e6) / 1e6;
    return fp::shortestText(T) + " K: did you mean " + fp::shortestText(kelvin) + " K?";
}

} // namespace model
