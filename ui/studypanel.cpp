/*
 * Builds the study form and converts between its controls and a study request. offerRange fills
 * the range controls for the chosen parameter, and request reads them back; both use the separator
 * given at construction, so a number is written and read with the same one. The panel runs nothing
 * and does not judge the range, and the figure to plot is read apart from the request.
 */
#include "ui/studypanel.h"

#include "model/figurelist.h"
#include "model/parametertable.h"
#include "platform/numbertext.h"
#include "study/parametername.h"
#include "ui/decimalseparator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

StudyPanel::StudyPanel(char separator, QWidget *parent)
    : QWidget(parent)
    , m_separator(separator)
{
    parameterBox = new QComboBox(this);
    // The seven, then the second diode's two (the conditions have their own boxes); each item
    // holds its index of study/parametername.h.
    for (std::size_t index = 0; index < study::parameterCount; ++index) {
        // Skipping conditions can make an item's position differ from its index, so the index is
        // stored as the item's data.
        if (study::isCondition(index))
            continue;
        const char *unit = study::parameterUnit(index);
        parameterBox->addItem(QString::fromLatin1(study::parameterName(index)) +
                                  (*unit ? " [" + QString::fromUtf8(unit) + "]" : QString()),
                              int(index));
    }
    fromField = new QLineEdit(this);
    toField = new QLineEdit(this);
    countBox = new QSpinBox(this);
    // The same limits as checkStudyRequest; setRange also lifts the box's initial 0 to 1.
    countBox->setRange(1, int(analysis::maximumStudyCells));
    logarithmicBox = new QCheckBox(tr("対数目盛"), this);
    figureBox = new QComboBox(this);
    // Items follow figureFields in order and carry no data, because figure() returns the position
    // itself.
    for (const model::FigureField &figure : model::figureFields)
        figureBox->addItem(QString::fromLatin1(figure.name));
    runButton = new QPushButton(tr("実行(&R)"), this);

    auto *layout = new QFormLayout(this);
    layout->addRow(tr("パラメータ"), parameterBox);
    layout->addRow(tr("開始"), fromField);
    layout->addRow(tr("終了"), toField);
    layout->addRow(tr("点数"), countBox);
    layout->addRow(QString(), logarithmicBox);
    layout->addRow(tr("数値"), figureBox);
    layout->addRow(QString(), runButton);
}

analysis::StudyRequest StudyPanel::request(const model::DeviceParameters &base) const
{
    analysis::StudyRequest request;
    request.base = base;
    request.parameter = std::size_t(parameterBox->currentData().toInt());
    request.from = typedNumber(fromField->text(), m_separator);
    request.to = typedNumber(toField->text(), m_separator);
    request.count = std::uint64_t(countBox->value());
    request.logarithmic = logarithmicBox->isChecked();
    return request;
}

void StudyPanel::offerRange(const model::DeviceParameters &device)
{
    // Overwrites whatever was typed before; only the range, count and scale of the offer are used,
    // not its base.
    const analysis::StudyRequest offered =
        analysis::suggestedStudy(device, std::size_t(parameterBox->currentData().toInt()));
    fromField->setText(numberText(offered.from));
    toField->setText(numberText(offered.to));
    countBox->setValue(int(offered.count));
    logarithmicBox->setChecked(offered.logarithmic);
}

std::size_t StudyPanel::figure() const
{
    return std::size_t(figureBox->currentIndex());
}

QString StudyPanel::numberText(double value) const
{
    return shortestNumberText(value, m_separator);
}
