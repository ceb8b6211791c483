#include "ui/parameterspinbox.h"

#include "model/parametertable.h"
#include "platform/numbertext.h"
#include "ui/decimalseparator.h"
#include "ui/parameterstepping.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <exception>

ParameterSpinBox::ParameterSpinBox(std::size_t parameter, char separator, QWidget *parent)
    : QAbstractSpinBox(parent)
    , m_parameter(parameter)
    , m_separator(separator)
{
    setAccelerated(true);
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setValueText(withSeparator(model::parameterFields[parameter].defaultText, separator));
    connect(lineEdit(), &QLineEdit::textEdited, this, &ParameterSpinBox::takeTypedText);
    connect(this, &QAbstractSpinBox::editingFinished, this, &ParameterSpinBox::restoreLastNumber);
}

void ParameterSpinBox::setValue(double value)
{
    setValueText(shortestNumberText(value, m_separator));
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
    const stepping::Scale scale = stepping::scaleOf(m_parameter);
    const double stepped = stepping::steppedValue(m_value, steps, scale);
    if (stepped != m_value)
        setValue(stepped);
    lineEdit()->selectAll();
}

bool ParameterSpinBox::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy) &&
        !lineEdit()->hasSelectedText()) {
        event->ignore();
        return false;
    }
    return QAbstractSpinBox::event(event);
}

QValidator::State ParameterSpinBox::validate(QString &input, int &) const
{
    // A text on its way to a number is let through; focus leaving it brings the last number back.
    return read(input) ? QValidator::Acceptable : QValidator::Intermediate;
}

QAbstractSpinBox::StepEnabled ParameterSpinBox::stepEnabled() const
{
    const stepping::Scale scale = stepping::scaleOf(m_parameter);
    StepEnabled enabled = StepNone;
    if (stepping::canStep(m_value, 1, scale))
        enabled |= StepUpEnabled;
    if (stepping::canStep(m_value, -1, scale))
        enabled |= StepDownEnabled;
    return enabled;
}

std::optional<double> ParameterSpinBox::read(const QString &text) const
{
    try {
        return fp::textToFloat(text.toStdString(), m_separator);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

void ParameterSpinBox::takeTypedText(const QString &text)
{
    if (read(text))
        setValueText(text);
}

void ParameterSpinBox::restoreLastNumber()
{
    if (lineEdit()->text() != m_text)
        lineEdit()->setText(m_text);
}
