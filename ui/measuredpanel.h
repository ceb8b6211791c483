#pragma once
// The analysis window's measured-data tab: the curve file opened, the fit command, and the
// fitted parameters with their standard errors and the root mean square of the residuals.

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace fit {
struct FitResult;
struct MeasuredCurve;
} // namespace fit

class MeasuredPanel : public QWidget {
    Q_OBJECT
public:
    explicit MeasuredPanel(char separator, QWidget *parent = nullptr);

    QPushButton *openButton = nullptr;
    QPushButton *fitButton = nullptr;
    QPushButton *clearButton = nullptr;
    QLabel *curveLabel = nullptr;
    QTableWidget *resultTable = nullptr; ///< Jo … n, RMSE and the largest residual
    QLabel *warningLabel = nullptr;

    /// Shows which curve is open (none: the empty state) and forgets the last fit.
    void showCurve(const QString &fileName, const fit::MeasuredCurve *curve);
    /// Shows a fit's parameters, standard errors, RMSE and warnings.
    void showFit(const fit::FitResult &result);
    /// Enables the commands that need a curve, unless work runs.
    void setBusy(bool busy);

private:
    void setRow(int row, const QString &value, const QString &error);

    char m_separator;
    bool m_hasCurve = false;
};
