#pragma once

#include <QLocale>
#include <QString>

/// The locale's decimal separator when it is one ASCII character, else '.'.
char decimalSeparator(const QLocale &locale);

/// A number text written with a decimal point, with `separator` in the point's place.
QString withSeparator(const char *pointText, char separator);
