/*
 * Converts between numbers and text with the user's decimal separator, leaving the digits to the
 * fp functions.
 */
#include "ui/decimalseparator.h"

#include "platform/numbertext.h"

char decimalSeparator(const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    // A separator outside ASCII, such as the Arabic U+066B, does not fit the char used here and
    // falls back to '.'.
    if (point.size() == 1 && point.at(0).unicode() > 0 && point.at(0).unicode() < 0x80)
        return static_cast<char>(point.at(0).unicode());
    return '.';
}

QString withSeparator(const char *pointText, char separator)
{
    return QString::fromLatin1(pointText).replace(QLatin1Char('.'), QLatin1Char(separator));
}

double typedNumber(const QString &text, char separator)
{
    const std::string bytes = text.toStdString();
    try {
        return fp::textToFloat(bytes, separator);
    } catch (const fp::ConversionError &) {
        const char other = separator == ',' ? '.' : ',';
        // With ',' set, "1.5" is read again with '.', while "abc" and "1.234,5" rethrow the first
        // error.
        if (bytes.find(separator) != std::string::npos || bytes.find(other) == std::string::npos)
            throw;
        return fp::textToFloat(bytes, other);
    }
}

QString shortestNumberText(double value, char separator)
{
    return withSeparator(fp::shortestText(value).c_str(), separator);
}

QString significantNumberText(double value, int digits, char separator)
{
    return withSeparator(fp::significantText(value, digits).c_str(), separator);
}
