#include "ui/referencename.h"

#include "model/parametertable.h"
#include "ui/decimalseparator.h"

#include <QStringList>

QString referenceName(const model::CellParameters &kept, const model::CellParameters &current, char separator)
{
    QStringList differences;
    for (const model::ParameterField &field : model::parameterFields) {
        if (kept.*field.value == current.*field.value)
            continue;
        QString text = QString::fromLatin1(field.name) + '=' +
                       shortestNumberText(kept.*field.value, separator);
        if (*field.unit)
            text += ' ' + QString::fromUtf8(field.unit);
        differences << text;
    }
    return differences.isEmpty() ? QStringLiteral("現在と同じ") : differences.join(QStringLiteral(", "));
}
