#pragma once
// The analysis window's figures: the seven figures of the exact solution (10 significant
// digits) and, when asked for, the grid search's beside them (as the main window writes
// them), with their units; after a fit, the fitted figures' standard uncertainties.

#include "model/cellparameters.h"
#include "model/exactcell.h"

#include <QTableWidget>

#include <optional>

class FiguresPane : public QTableWidget {
    Q_OBJECT
public:
    explicit FiguresPane(char separator, QWidget *parent = nullptr);

    /// Shows the exact figures; "-" everywhere when there are none, and for a dark cell's FF.
    void setExact(const std::optional<model::ExactFigures> &figures);
    /// Shows the figures' standard uncertainties ("± 0.00021") after the units, or hides them (none).
    void setUncertainties(const std::optional<model::ExactFigures> &errors);
    /// Shows the grid search's column (none: its figures are "-") or hides it.
    void setGridSearch(bool shown, const std::optional<model::CurveFigures> &figures = std::nullopt);

    /// The figures as shown, one line each: name, tab, exact figure[, tab, grid-search figure], tab, unit.
    QString tableText() const;

private:
    void setCell(int row, int column, const QString &text);

    char m_separator;
};
