#pragma once

#include <QLocale>
#include <QString>

/// The locale's decimal separator when it is one ASCII character, else '.'.
char decimalSeparator(const QLocale &locale);

/// A number text written with a decimal point, with `separator` in the point's place.
QString withSeparator(const char *pointText, char separator);

/// Reads a typed number: with `separator`, or, in a text without it, with the other of '.' and
/// ',' (a German user's "1.5", "25,52" under the C locale), since no text here groups thousands.
/// Throws fp::ConversionError for a text that is no number either way (one with both, "1.234,5",
/// is ambiguous and none), and FloatingPointError(Overflow) beyond the double range.
double typedNumber(const QString &text, char separator);

/// The shortest text that reads back to `value`, with `separator` in the decimal point's place.
QString shortestNumberText(double value, char separator);

/// `value` with `digits` significant digits (fp::significantText), with `separator` in the decimal point's place.
QString significantNumberText(double value, int digits, char separator);
