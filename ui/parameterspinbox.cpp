#include "ui/parameterspinbox.h"

#include "model/parametertable.h"
#include "platform/numbertext.h"
#include "ui/decimalseparator.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <cmath>
#include <exception>
#include <utility>

namespace {

// Ten significant digits, as the figures and `mirelka-cli fit` write them: a fitted value's
// seventeen digits would not fit the box and would hide its exponent.
constexpr int shownDigits = 10;
// The widest text such a value takes.
const QString widestText = QStringLiteral("-8.888888888e-888");

} // namespace

ParameterSpinBox::ParameterSpinBox(std::size_t parameter, char separator, QWidget *parent)
    : ParameterSpinBox(model::parameterFields[parameter].defaultText, stepping::scaleOf(parameter), separator, parent)
{
}

ParameterSpinBox::ParameterSpinBox(const char *defaultText, stepping::Scale scale, char separator, QWidget *parent)
    : QAbstractSpinBox(parent)
    , m_scale(scale)
    , m_separator(separator)
{
    setAccelerated(true);
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // Wide enough for the whole of any text setValue writes, beside the arrows and the frame.
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this);
    const QFontMetrics metrics(lineEdit()->font());
    setMinimumWidth(metrics.horizontalAdvance(widestText) + 2 * metrics.averageCharWidth() + width() - field.width());
    setValueText(withSeparator(defaultText, separator));
    connect(lineEdit(), &QLineEdit::textEdited, this, &ParameterSpinBox::takeTypedText);
    connect(this, &QAbstractSpinBox::editingFinished, this, &ParameterSpinBox::restoreLastNumber);
}

void ParameterSpinBox::setValue(double value)
{
    if (!std::isfinite(value)) {
        setValueText(shortestNumberText(value, m_separator));
        return;
    }
    const double shown = fp::textToFloat(fp::significantText(value, shownDigits), '.');
    setValueText(shortestNumberText(shown, m_separator));
}

bool ParameterSpinBox::setValueText(const QString &text)
{
    const std::optional<double> number = read(text);
    if (!number)
        return false;
    const bool changed = *number != m_value || text != m_text;
    m_text = text;
    m_value = *number;
    if (lineEdit()->text() != text) {
        lineEdit()->setText(text);
        // A text longer than the box shows its leading digits, as the main window's fields do.
        lineEdit()->setCursorPosition(0);
    }
    if (changed)
        emit valueChanged(m_value);
    return true;
}

void ParameterSpinBox::stepBy(int steps)
{
    const double stepped = stepping::steppedValue(m_value, steps, m_scale);
    if (stepped != m_value)
        setValue(stepped);
    lineEdit()->selectAll();
}

QValidator::State ParameterSpinBox::validate(QString &input, int &) const
{
    // A text on its way to a number is let through; focus leaving it brings the last number back.
    return read(input) ? QValidator::Acceptable : QValidator::Intermediate;
}

QAbstractSpinBox::StepEnabled ParameterSpinBox::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (stepping::canStep(m_value, 1, m_scale))
        enabled |= StepUpEnabled;
    if (stepping::canStep(m_value, -1, m_scale))
        enabled |= StepDownEnabled;
    return enabled;
}

std::optional<double> ParameterSpinBox::read(const QString &text) const
{
    try {
        return typedNumber(text, m_separator);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

void ParameterSpinBox::takeTypedText(const QString &text)
{
    if (!m_typedFrom)
        m_typedFrom = m_text;
    if (read(text))
        setValueText(text);
}

void ParameterSpinBox::restoreLastNumber()
{
    const QString typed = lineEdit()->text();
    const std::optional<QString> from = std::exchange(m_typedFrom, std::nullopt);
    if (typed == m_text)
        return;
    // A number on the way ("1.234" of "1.234,5") is no reading of what was typed: the text from
    // before the typing comes back.
    if (!read(typed) && from) {
        setValueText(*from);
        emit refused(typed);
        return;
    }
    lineEdit()->setText(m_text);
}
