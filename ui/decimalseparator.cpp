#include "ui/decimalseparator.h"

char decimalSeparator(const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() > 0 && point.at(0).unicode() < 0x80)
        return static_cast<char>(point.at(0).unicode());
    return '.';
}

QString withSeparator(const char *pointText, char separator)
{
    return QString::fromLatin1(pointText).replace(QLatin1Char('.'), QLatin1Char(separator));
}
