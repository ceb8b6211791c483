/*
 * Looks a field's name up in a fixed table and translates the text found there.
 */
#include "ui/fieldtooltip.h"

#include <QCoreApplication>

#include <array>
#include <cstring>

namespace {

struct FieldToolTip {
    const char *name;
    const char *text;
};

// The texts are only marked for translation here; fieldToolTip translates them at run time, so the
// context "FieldToolTip" must be the same in both places. The array's size has to equal the number
// of entries: a larger one would leave null names for strcmp to read.
constexpr std::array<FieldToolTip, 15> toolTips{{
    {"S", QT_TRANSLATE_NOOP("FieldToolTip", "セルの面積")},
    {"Jo", QT_TRANSLATE_NOOP("FieldToolTip", "ダイオードの飽和電流密度")},
    {"Jph", QT_TRANSLATE_NOOP("FieldToolTip", "光電流密度")},
    {"Rs", QT_TRANSLATE_NOOP("FieldToolTip", "直列抵抗")},
    {"Rsh", QT_TRANSLATE_NOOP("FieldToolTip", "並列抵抗 (シャント抵抗)")},
    {"n", QT_TRANSLATE_NOOP("FieldToolTip", "ダイオードの理想係数")},
    {"T", QT_TRANSLATE_NOOP("FieldToolTip", "セルの温度 (基準条件)")},
    {"Jo2", QT_TRANSLATE_NOOP("FieldToolTip", "第 2 ダイオードの飽和電流密度 (0 なら第 2 ダイオードなし)")},
    {"n2", QT_TRANSLATE_NOOP("FieldToolTip", "第 2 ダイオードの理想係数")},
    {"G", QT_TRANSLATE_NOOP("FieldToolTip", "照度")},
    {"Tcell", QT_TRANSLATE_NOOP("FieldToolTip", "動作時のセル温度 (T を変えると、別の値にするまで T に従います)")},
    {"cells", QT_TRANSLATE_NOOP("FieldToolTip", "直列につないだ同じセルの数")},
    {"Eg", QT_TRANSLATE_NOOP("FieldToolTip", "T でのバンドギャップ")},
    {"dEgdT", QT_TRANSLATE_NOOP("FieldToolTip", "バンドギャップの 1 K あたりの相対変化")},
    {"alpha", QT_TRANSLATE_NOOP("FieldToolTip", "Jph の 1 K あたりの相対変化")},
}};

} // namespace

QString fieldToolTip(const char *name, const char *description)
{
    for (const FieldToolTip &toolTip : toolTips) {
        // Compares whole names and their case, so "n" does not match "n2", nor "T" "Tcell".
        if (std::strcmp(toolTip.name, name) == 0)
            return QCoreApplication::translate("FieldToolTip", toolTip.text);
    }
    return QString::fromUtf8(description);
}
