#pragma once
// One cell parameter of the analysis window: a spin box that keeps the text it shows, so the
// value is always what that text reads as (with the locale's separator) in the main window
// and on the command line. Arrows, keys and the wheel step it (see parameterstepping.h).

#include "ui/parameterstepping.h"

#include <QAbstractSpinBox>

#include <cstddef>
#include <optional>

class ParameterSpinBox : public QAbstractSpinBox {
    Q_OBJECT
public:
    /// The box of parameter `parameter` (an index into model::parameterFields), at its default text.
    ParameterSpinBox(std::size_t parameter, char separator, QWidget *parent = nullptr);
    /// A box at `defaultText` (written with a decimal point) that steps by `scale`.
    ParameterSpinBox(const char *defaultText, stepping::Scale scale, char separator, QWidget *parent = nullptr);

    /// The value of the last text that was a number.
    double value() const { return m_value; }
    /// Shows a number as its shortest text, rounded to 10 significant digits.
    void setValue(double value);
    /// Shows `text` when it is a number; false (and nothing changes) when it is not.
    bool setValueText(const QString &text);
    /// The separator the texts are read and written with.
    char separator() const { return m_separator; }

    /// Steps the value (see parameterstepping.h).
    void stepBy(int steps) override;

signals:
    /// The value changed: a step, a set, or a typed text that reads as a number.
    void valueChanged(double value);
    /// Editing ended on `text`, which is no number: the box shows the number it had before the typing again.
    void refused(const QString &text);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    StepEnabled stepEnabled() const override;

private:
    std::optional<double> read(const QString &text) const;
    void takeTypedText(const QString &text);
    void restoreLastNumber();

    stepping::Scale m_scale;
    char m_separator;
    double m_value = 0;
    QString m_text;                     // the last text that was a number
    std::optional<QString> m_typedFrom; // m_text before the typing that goes on
};
