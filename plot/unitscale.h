#pragma once
// Units on axes and labels: a metric prefix chosen from the size of the values, so a 5 mA cell
// reads "I [mA]" and a 10 A cell "I [A]"; everything between 0.1 and 10000 keeps the bare unit.

#include <QString>

namespace plot {

/// A metric prefix: values are shown multiplied by factor, with prefix before the unit.
struct UnitScale {
    double factor = 1;
    QString prefix;
};

/// The prefix for values up to largest in magnitude (none for 0.1 <= largest < 10000 or 0).
UnitScale unitScaleFor(double largest);

/// Whether a unit reads well with a metric prefix (V, A, W, Ω and the current densities).
bool takesPrefix(const QString &unit);

/// A unit as the plots write it: "cm^2" becomes "cm²".
QString unitText(const QString &unit);

/// An axis title such as "I [mA]", or the bare quantity when it has no unit and no prefix.
QString axisTitle(const QString &quantity, const UnitScale &scale, const QString &unit);

/// value * scale.factor with significant digits (trailing zeros kept), then the prefixed unit.
QString quantityText(double value, const UnitScale &scale, const QString &unit, int significant = 3);

} // namespace plot
