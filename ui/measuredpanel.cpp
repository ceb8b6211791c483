/*
 * Shows an opened measured curve, takes its conditions and the model to fit, and lists a fit's
 * result in a table. The panel fits nothing itself: edits raise signals, and the choices are read
 * back through fitModel() and curveConditions(). showCurve() resets the fields, table and warnings
 * for a new curve, showFit() fills the table, and setBusy() enables the buttons according to
 * m_hasCurve. The table holds a row for each two-diode parameter, followed by the two residual
 * figures, and hides the second diode's rows when they don't apply.
 */
#include "ui/measuredpanel.h"

#include "ui/librarywarning.h"

#include "fit/curvefit.h"
#include "fit/parameterset.h"
#include "platform/numbertext.h"
#include "ui/decimalseparator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace {

// A parameter's index k is also its table row, so the residual figures start right after the last
// two-diode parameter, whether or not the second diode's rows are hidden.
constexpr int rmseRow = int(fit::twoDiodeCount);
constexpr int maxResidualRow = rmseRow + 1;
constexpr int figureDigits = 7;
constexpr int errorDigits = 3; // an error's own error is larger than its fourth digit

// The conditions a file gives are shown to ten significant digits: 25 °C is 298.15 K, not its binary residue.
constexpr int conditionDigits = 10;

QLabel *wrappingLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

MeasuredPanel::MeasuredPanel(char separator, QWidget *parent)
    : QWidget(parent)
    , m_separator(separator)
{
    openButton = new QPushButton(tr("開く(&O)..."), this);
    fitButton = new QPushButton(tr("フィット(&F)"), this);
    clearButton = new QPushButton(tr("閉じる"), this);
    curveLabel = wrappingLabel(this);
    warningLabel = wrappingLabel(this);
    warningLabel->setStyleSheet(QStringLiteral("color: #a05000"));

    irradianceField = new QLineEdit(this);
    temperatureField = new QLineEdit(this);
    for (QLineEdit *field : {irradianceField, temperatureField}) {
        field->setPlaceholderText(tr("不明"));
        field->setToolTip(tr("測定したときの照度とセル温度 (ファイルにあれば読み込みます)。曲線は動作条件へ移して"
                             "描き (IEC 60891 の手順 4)、フィットはこの条件で行って基準条件に戻します。"
                             "空欄は動作条件の値です (両方空欄なら動作条件で測ったものとみなします)"));
        // Only the user's typing raises textEdited; the setText() calls in showCurve() don't, so
        // opening a curve sends no curveConditionsChanged().
        connect(field, &QLineEdit::textEdited, this, &MeasuredPanel::curveConditionsChanged);
    }
    diodesBox = new QComboBox(this);
    // Each entry carries its enum value as item data, which fitModel() reads back, so the order of
    // the entries carries no meaning.
    diodesBox->addItem(tr("1 ダイオード"), int(fit::DiodeModel::One));
    diodesBox->addItem(tr("2 ダイオード"), int(fit::DiodeModel::Two));
    diodesBox->setToolTip(tr("2 ダイオードは Jo2 と n2 もフィットします (n ≤ n2、どちらも 1 から 2)"));
    darkBox = new QCheckBox(tr("暗特性"), this);
    darkBox->setToolTip(tr("光を当てずに測った曲線: Jph を 0 とし、電流を対数で比べます"));
    connect(diodesBox, &QComboBox::currentIndexChanged, this, &MeasuredPanel::fitModelChanged);
    connect(darkBox, &QCheckBox::toggled, this, &MeasuredPanel::fitModelChanged);

    resultTable = new QTableWidget(maxResidualRow + 1, 2, this);
    resultTable->setHorizontalHeaderLabels({tr("値"), tr("標準誤差")});
    QStringList names;
    // Appends the unit in square brackets; an empty unit string leaves the bare name.
    const auto name = [](const char *text, const char *unit) {
        return QString::fromLatin1(text) + (*unit ? " [" + QString::fromUtf8(unit) + "]" : QString());
    };
    // The titles go in row order: the one-diode parameters, the second diode's, then the two
    // residual figures. A change here must match rmseRow and the index k in showFit().
    for (std::size_t k = 0; k < fit::oneDiodeCount; ++k)
        names << name(fit::fittedField(k).name, fit::fittedField(k).unit);
    for (const model::SecondDiodeField &field : model::secondDiodeFields)
        names << name(field.name, field.unit);
    names << QStringLiteral("RMSE [A]") << tr("最大残差 [A]");
    resultTable->setVerticalHeaderLabels(names);
    resultTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // "± 1.23e-09 (10.8 %)" stays on one line; the values take the width left.
    resultTable->setWordWrap(false);
    resultTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    resultTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    resultTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(openButton);
    buttons->addWidget(fitButton);
    buttons->addWidget(clearButton);
    auto *conditions = new QGridLayout;
    conditions->addWidget(new QLabel(tr("測定条件 G"), this), 0, 0);
    conditions->addWidget(irradianceField, 0, 1);
    conditions->addWidget(new QLabel(QStringLiteral("W/m^2"), this), 0, 2);
    conditions->addWidget(new QLabel(QStringLiteral("Tcell"), this), 0, 3);
    conditions->addWidget(temperatureField, 0, 4);
    conditions->addWidget(new QLabel(QStringLiteral("K"), this), 0, 5);
    conditions->setColumnStretch(1, 1);
    conditions->setColumnStretch(4, 1);
    auto *choice = new QHBoxLayout;
    choice->addWidget(new QLabel(tr("モデル"), this));
    choice->addWidget(diodesBox, 1);
    choice->addWidget(darkBox);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(conditions);
    layout->addLayout(choice);
    layout->addWidget(curveLabel);
    layout->addWidget(resultTable, 1);
    layout->addWidget(warningLabel);
    // Comes last because the empty state writes to the labels, table and buttons built above.
    showCurve({}, nullptr);
}

void MeasuredPanel::showCurve(const QString &fileName, const fit::MeasuredCurve *curve)
{
    // Set before the setBusy() call below, which reads it to decide on the fit and close buttons.
    m_hasCurve = curve != nullptr;
    curveLabel->setText(
        curve ? tr("%1: %2 点、電流の向き %3")
                    .arg(fileName)
                    .arg(curve->V.size())
                    .arg(curve->sign == fit::CurrentSign::Generated ? tr("発電 (generated)") : tr("モデル (model)"))
              : tr("測定曲線のファイル (V と I の列) を開いてください。"));
    // Rounds through text and back to a number, then writes the shortest form with the window's
    // separator: 1000.0000000001 becomes 1000, without trailing zeros. An unknown condition leaves
    // the field empty.
    const auto conditionText = [this](const std::optional<double> &value) {
        return value
                   ? shortestNumberText(fp::textToFloat(fp::significantText(*value, conditionDigits), '.'), m_separator)
                   : QString();
    };
    irradianceField->setText(curve ? conditionText(curve->irradiance) : QString());
    temperatureField->setText(curve ? conditionText(curve->temperature) : QString());
    // Drops the last fit's figures, which would otherwise stand beside a curve they don't belong
    // to. The second diode's rows stay hidden until showFit() gets a two-diode result.
    for (int row = 0; row < resultTable->rowCount(); ++row)
        setRow(row, {}, {});
    for (int row = int(fit::oneDiodeCount); row < rmseRow; ++row)
        resultTable->setRowHidden(row, true);
    warningLabel->clear();
    setBusy(false);
}

void MeasuredPanel::showFit(const fit::FitResult &result)
{
    const auto text = [this](double value, int digits = figureDigits) {
        return significantNumberText(value, digits, m_separator);
    };
    const bool twoDiodes = result.diodes == fit::DiodeModel::Two;
    // Goes through the two-diode parameters even after a one-diode fit, so that rows left visible
    // by an earlier two-diode fit are hidden and emptied.
    for (std::size_t k = 0; k < fit::twoDiodeCount; ++k) {
        const bool second = k >= fit::oneDiodeCount;
        resultTable->setRowHidden(int(k), second && !twoDiodes);
        if (second && !twoDiodes) {
            setRow(int(k), {}, {});
            continue;
        }
        const double value = fit::fittedValue(result.cell, result.second, k);
        const double error = result.standardError[k];
        const bool held = result.held[k];
        // Held is tested first: a parameter kept fixed shows as fixed whatever its error entry
        // contains. Otherwise an error that isn't finite shows as undetermined.
        QString errorText = held                    ? tr("固定")
                            : !std::isfinite(error) ? tr("決まらない")
                                                    : "± " + text(error, errorDigits);
        // The relative error divides by the value's magnitude, so a zero value gets none. A value
        // of -2 with an error of 0.1 gives 100 * 0.1 / 2 = 5 %.
        if (!held && std::isfinite(error) && value != 0)
            errorText += QStringLiteral(" (%1 %)").arg(text(100 * error / std::fabs(value), errorDigits));
        setRow(int(k), text(value), errorText);
    }
    setRow(rmseRow, text(result.rmse), {});
    setRow(maxResidualRow, text(result.maxResidual), {});
    QStringList warnings;
    for (const std::string &warning : result.warnings)
        warnings << tr("%1。").arg(libraryWarningText(warning));
    // Prepended so that it stands above the library's warnings.
    if (!result.converged)
        warnings.prepend(tr("最適化は収束しませんでした。"));
    warningLabel->setText(warnings.join('\n'));
}

analysis::CurveConditions MeasuredPanel::curveConditions() const
{
    // A blank field, or one with only spaces, gives an empty optional and not zero. Text that
    // doesn't parse is reported anew with the field's name and the text typed.
    const auto read = [this](const QLineEdit *field, const char *name) -> std::optional<double> {
        const QString text = field->text().trimmed();
        if (text.isEmpty())
            return std::nullopt;
        try {
            return typedNumber(text, m_separator);
        } catch (const std::exception &) {
            throw std::runtime_error(
                tr("測定条件の %1 '%2' は数値ではありません").arg(QLatin1String(name), text).toStdString());
        }
    };
    return {read(irradianceField, "G"), read(temperatureField, "Tcell")};
}

FitModel MeasuredPanel::fitModel() const
{
    return {fit::DiodeModel(diodesBox->currentData().toInt()), darkBox->isChecked()};
}

void MeasuredPanel::setDark(bool dark)
{
    // Raises fitModelChanged() through the box's toggled signal, but only if the state really
    // changes.
    darkBox->setChecked(dark);
}

void MeasuredPanel::setBusy(bool busy)
{
    // Opening a file needs only that no work runs; fitting and closing also need a curve.
    openButton->setEnabled(!busy);
    fitButton->setEnabled(m_hasCurve && !busy);
    clearButton->setEnabled(m_hasCurve && !busy);
}

void MeasuredPanel::setRow(int row, const QString &value, const QString &error)
{
    // A table cell has no item until one is set, so the first write creates it; the table then
    // owns it and later writes reuse it.
    for (const auto &[column, text] : {std::pair{0, value}, {1, error}}) {
        if (!resultTable->item(row, column))
            resultTable->setItem(row, column, new QTableWidgetItem);
        resultTable->item(row, column)->setText(text);
        resultTable->item(row, column)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}
