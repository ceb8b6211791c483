/*
 * Picks a metric prefix from the size of the values and writes units, axis titles and quantities
 * with it. A UnitScale ties factor and prefix together: whoever multiplies values by the factor
 * must pass the same scale to axisTitle, or numbers and unit disagree. quantityText does both
 * steps itself.
 */
#include "plot/unitscale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace plot {

namespace {

struct Prefix {
    int exponent;
    const char *text;
};

constexpr std::array<Prefix, 9> prefixes{
    {{-15, "f"}, {-12, "p"}, {-9, "n"}, {-6, "µ"}, {-3, "m"}, {0, ""}, {3, "k"}, {6, "M"}, {9, "G"}}};

QString prefixedUnit(const UnitScale &scale, const QString &unit)
{
    return scale.prefix + unitText(unit);
}

} // namespace

bool takesPrefix(const QString &unit)
{
    return unit.startsWith(QLatin1Char('V')) || unit.startsWith(QLatin1Char('A')) ||
           unit.startsWith(QLatin1Char('W')) || unit.startsWith(QStringLiteral("Ω"));
}

QString unitText(const QString &unit)
{
    QString text = unit;
    return text.replace(QStringLiteral("^2"), QStringLiteral("²"));
}

UnitScale unitScaleFor(double largest)
{
    largest = std::abs(largest);
    if (!std::isfinite(largest) || largest == 0 || (largest >= 0.1 && largest < 1e4))
        return {};
    // Rounds the decade down to a multiple of three: 0.005 has a log10 of about -2.3, a third of
    // that floors to -1, so the exponent is -3 and the value reads 5 m.
    const int exponent = 3 * static_cast<int>(std::floor(std::log10(largest) / 3));
    for (const Prefix &p : prefixes) {
        if (p.exponent == exponent)
            return {std::pow(10.0, -exponent), QString::fromUtf8(p.text)};
    }
    // Past the table its nearest end serves: 1e13 gives exponent 12 and is shown as 10000 G.
    const Prefix &edge = exponent < 0 ? prefixes.front() : prefixes.back();
    return {std::pow(10.0, -edge.exponent), QString::fromUtf8(edge.text)};
}

QString axisTitle(const QString &quantity, const UnitScale &scale, const QString &unit)
{
    const QString units = prefixedUnit(scale, unit);
    return units.isEmpty() ? quantity : quantity + QStringLiteral(" [") + units + QStringLiteral("]");
}

QString quantityText(double value, const UnitScale &scale, const QString &unit, int significant)
{
    const double shown = value * scale.factor;
    // Zero has no logarithm and keeps no decimals. With three digits 5.123 gets 2 decimals; 1234
    // would get -1 and is held at 0.
    int decimals = 0;
    if (shown != 0 && std::isfinite(shown))
        decimals = std::max(0, significant - 1 - static_cast<int>(std::floor(std::log10(std::abs(shown)))));
    QString text = QString::number(shown, 'f', decimals);
    const QString units = prefixedUnit(scale, unit);
    if (!units.isEmpty())
        text += QLatin1Char(' ') + units;
    return text;
}

} // namespace plot
