#pragma once
// The window's font, which the chart area's surface draws its captions with, and the stand-in
// family for systems that lack it.

#include <QFont>

/// Maps the window font's family to an installed Japanese proportional Gothic; call once at start-up.
void installFontSubstitutions();

/// The window's font: "ＭＳ Ｐゴシック", 12 pixels high.
QFont chartFont();
