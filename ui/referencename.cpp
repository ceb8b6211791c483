/*
 * Compares a kept device with the current one, field by field through the model's tables, and
 * joins the differing values into a legend text. The kept device's values are the ones written,
 * since the name labels the kept curve.
 */
#include "ui/referencename.h"

#include "model/conditiontable.h"
#include "ui/analysiscomputation.h"
#include "model/parametertable.h"
#include "ui/decimalseparator.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

QString named(const char *name, double value, const char *unit, char separator)
{
    QString text = QString::fromLatin1(name) + '=' + shortestNumberText(value, separator);
    if (*unit)
        text += ' ' + QString::fromUtf8(unit);
    return text;
}

// An unset Tcell counts as the cell's own T: with T = 300, both an unset Tcell and Tcell = 300
// follow.
bool followsT(const model::DeviceParameters &device)
{
    return device.conditions.Tcell.value_or(device.cell.T) == device.cell.T;
}

} // namespace

QString referenceName(const model::DeviceParameters &kept, const model::DeviceParameters &current, char separator)
{
    QStringList differences;
    for (const model::ParameterField &field : model::parameterFields) {
        if (kept.cell.*field.value != current.cell.*field.value)
            differences << named(field.name, kept.cell.*field.value, field.unit, separator);
    }
    for (const model::SecondDiodeField &field : model::secondDiodeFields) {
        if (kept.second.*field.value != current.second.*field.value)
            differences << named(field.name, kept.second.*field.value, field.unit, separator);
    }
    for (std::size_t i = 0; i < analysis::operatingConditionCount; ++i) {
        const model::ConditionField &field = model::conditionFields[i];
        // If T alone went from 300 to 320, the loop over the cell's parameters has already named
        // T, and a following Tcell would only repeat it. When either side has a Tcell other than
        // its T, the values are compared.
        const bool following = field.get == model::conditionFields[1].get && followsT(kept) && followsT(current);
        if (!following && field.get(kept) != field.get(current))
            differences << named(field.name, field.get(kept), field.unit, separator);
    }
    return differences.isEmpty() ? QCoreApplication::translate("AnalysisWindow", "現在と同じ")
                                 : differences.join(QStringLiteral(", "));
}
