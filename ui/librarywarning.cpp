/*
 * Rewords the library's English warnings in the window's language. Each warning is tried against a
 * table of sentence patterns; the numbers and names captured from it are put into the translated
 * text. A warning that fits no pattern comes back unchanged, so it is still shown.
 */
#include "ui/librarywarning.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <array>

namespace {

// The order of the captures decides which marker each one fills, so a group added to `pattern`
// shifts the markers in `text`.
struct WarningPattern {
    const char *pattern; // the library's sentence, its numbers and names captured
    const char *text;    // the window's, %1, %2 the captures in order
};

// Each library sentence the window shows, anchored whole so that a changed sentence falls
// through to the library's own words rather than being half translated.
constexpr std::array<WarningPattern, 9> patterns{{
    {R"(^(\w+) is at the edge of what the data can determine: the standard error of \w+ is unbounded$)",
     QT_TRANSLATE_NOOP("LibraryWarning", "%1 はデータから定まる限界にあります: %1 の標準誤差は有界ではありません")},
    {R"(^(\w+) is at the edge of what the data can determine: its standard error is (\S+ %) of its value$)",
     QT_TRANSLATE_NOOP("LibraryWarning", "%1 はデータから定まる限界にあります: 標準誤差が値の %2 です")},
    {R"(^(\w+) lies at its bound (\S+)$)", QT_TRANSLATE_NOOP("LibraryWarning", "%1 が境界 %2 にあります")},
    {R"(^(\w+) is (\S+), beyond a cell's \(below (\S+)\): a module's curve is fitted with its cells in series$)",
     QT_TRANSLATE_NOOP(
         "LibraryWarning",
         "%1 が %2 で、セル一枚の範囲 (%3 未満) を超えています: モジュールの曲線は直列のセル数を入れて当てはめます")},
    {R"(^the fit did not converge: .*$)", QT_TRANSLATE_NOOP("LibraryWarning", "当てはめは収束しませんでした")},
    {R"(^the measured current never changes sign; Voc is extrapolated$)",
     QT_TRANSLATE_NOOP("LibraryWarning", "測定電流の符号が変わりません。Voc は外挿です")},
    {R"(^a large translation: the irradiance changes by a factor of (\S+) \(more than 2\)$)",
     QT_TRANSLATE_NOOP("LibraryWarning", "大きな換算: 日射強度が %1 倍変わります (2 倍を超えます)")},
    {R"(^a large translation: the temperature changes by (\S+) K \(more than 30 K\)$)",
     QT_TRANSLATE_NOOP("LibraryWarning", "大きな換算: 温度が %1 K 変わります (30 K を超えます)")},
    {R"(^(?:translating to a higher irradiance needs measured points past Voc, down to a current of (\S+) A; )?the translated curve stops short of open circuit$)",
     QT_TRANSLATE_NOOP("LibraryWarning", "換算した曲線は開放電圧まで届きません")},
}};

} // namespace

QString libraryWarningText(const std::string &warning)
{
    const QString text = QString::fromStdString(warning);
    // The first pattern that matches decides.
    for (const WarningPattern &p : patterns) {
        const QRegularExpressionMatch match = QRegularExpression(QString::fromUtf8(p.pattern)).match(text);
        if (!match.hasMatch())
            continue;
        // The markers are filled after translation, so the lookup uses the same fixed text that
        // was marked in the table.
        QString worded = QCoreApplication::translate("LibraryWarning", p.text);
        // Capture 0 is the whole sentence, so counting starts at 1. Each arg call fills every copy
        // of the lowest marker left: "n lies at its bound 2" captures "n" and "2", which replace
        // %1 and then %2.
        for (int k = 1; k <= match.lastCapturedIndex(); ++k)
            worded = worded.arg(match.captured(k));
        return worded;
    }
    return text;
}
