#pragma once
// The analysis window's measured-data tab: the curve file opened, the fit command, and the
// fitted parameters with their standard errors and the root mean square of the residuals.
// The model to fit (one diode or two, a lit or a dark curve) and the conditions the curve was
// taken at are chosen here; the window hears of a change through the signals.

#include "fit/parameterset.h"
#include "ui/analysiscomputation.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace fit {
struct FitResult;
struct MeasuredCurve;
} // namespace fit

/// The model a fit of the measured curve determines.
struct FitModel {
    fit::DiodeModel diodes = fit::DiodeModel::One;
    bool dark = false; ///< a dark curve: Jph held at 0, currents compared as logarithms
};

class MeasuredPanel : public QWidget {
    Q_OBJECT
public:
    explicit MeasuredPanel(char separator, QWidget *parent = nullptr);

    QPushButton *openButton = nullptr;
    QPushButton *fitButton = nullptr;
    QPushButton *clearButton = nullptr;
    QLabel *curveLabel = nullptr;
    QLineEdit *irradianceField = nullptr;  ///< the G the curve was taken at, W/m^2; empty: unknown
    QLineEdit *temperatureField = nullptr; ///< its cell temperature, K; empty: unknown
    QComboBox *diodesBox = nullptr;        ///< one diode or two
    QCheckBox *darkBox = nullptr;          ///< a dark curve
    QTableWidget *resultTable = nullptr;   ///< Jo … n (Jo2, n2), RMSE and the largest residual
    QLabel *warningLabel = nullptr;

    /// The model chosen for the fit.
    FitModel fitModel() const;
    /// The conditions the fields give; throws std::runtime_error naming a text that is not a number.
    analysis::CurveConditions curveConditions() const;
    /// Chooses whether the curve is fitted as dark (a dark curve opened preselects it).
    void setDark(bool dark);

    /// Shows which curve is open (none: the empty state) and forgets the last fit.
    void showCurve(const QString &fileName, const fit::MeasuredCurve *curve);
    /// Shows a fit's parameters, standard errors, RMSE and warnings.
    void showFit(const fit::FitResult &result);
    /// Enables the commands that need a curve, unless work runs.
    void setBusy(bool busy);

signals:
    /// The model chosen for the fit changed.
    void fitModelChanged();
    /// A conditions field was edited.
    void curveConditionsChanged();

private:
    void setRow(int row, const QString &value, const QString &error);

    char m_separator;
    bool m_hasCurve = false;
};
