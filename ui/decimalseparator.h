#pragma once

#include <QLocale>
#include <QString>

/// The locale's decimal separator when it is one ASCII character, else '.'.
char decimalSeparator(const QLocale &locale);

/// A number text written with a decimal point, with `separator` in the point's place.
QString withSeparator(const char *pointText, char separator);

/// The shortest text that reads back to `value`, with `separator` in the decimal point's place.
QString shortestNumberText(double value, char separator);

/// `value` with `digits` significant digits (fp::significantText), with `separator` in the decimal point's place.
QString significantNumberText(double value, int digits, char separator);
