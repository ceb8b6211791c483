#pragma once
// The analysis window's study tab: which parameter, over which range and how many cells, and
// which figure to plot against it.

#include "model/cellparameters.h"
#include "ui/studyrequest.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class StudyPanel : public QWidget {
    Q_OBJECT
public:
    explicit StudyPanel(char separator, QWidget *parent = nullptr);

    QComboBox *parameterBox = nullptr;
    QLineEdit *fromField = nullptr;
    QLineEdit *toField = nullptr;
    QSpinBox *countBox = nullptr;
    QCheckBox *logarithmicBox = nullptr;
    QComboBox *figureBox = nullptr;
    QPushButton *runButton = nullptr;

    /// The study of the fields on `base`; throws the number reader's errors for a bound that is not a number.
    analysis::StudyRequest request(const model::DeviceParameters &base) const;
    /// Fills the range fields with the range offered for the chosen parameter of `cell`.
    void offerRange(const model::DeviceParameters &device);
    /// The chosen figure (an index into model::figureFields).
    std::size_t figure() const;

private:
    QString numberText(double value) const;

    char m_separator;
};
