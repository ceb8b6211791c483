/*
 * Defines the window font and registers the family Qt falls back on when it is missing.
 */
#include "qtchart/chartfont.h"

namespace {
constexpr const char *windowFontFamily = "ＭＳ Ｐゴシック";
constexpr const char *substituteFamily = "IPAPGothic";
constexpr int windowFontPixelSize = 12;
} // namespace

void installFontSubstitutions()
{
    QFont::insertSubstitution(QString::fromUtf8(windowFontFamily), QString::fromUtf8(substituteFamily));
}

QFont chartFont()
{
    QFont font(QString::fromUtf8(windowFontFamily));
    // Pixels, not points, keep the size independent of screen resolution.
    font.setPixelSize(windowFontPixelSize);
    return font;
}
