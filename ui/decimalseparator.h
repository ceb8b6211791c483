#pragma once

#include <QLocale>

/// The locale's decimal separator when it is one ASCII character, else '.'.
char decimalSeparator(const QLocale &locale);
