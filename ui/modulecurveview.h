#pragma once
// The module page's I–V and P–V plot: the zoomable plot view, where a click (a press and
// release in one place) picks a voltage and ←/→ step the operating point along the curve.

#include "plot/plotview.h"

class ModuleCurveView : public plot::PlotView {
    Q_OBJECT
public:
    explicit ModuleCurveView(QWidget *parent = nullptr);

signals:
    /// A click in the plot area at this voltage, V.
    void voltageClicked(double V);
    /// ← (-1) or → (+1).
    void stepped(int direction);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPoint m_pressed{-1000, -1000};
};
