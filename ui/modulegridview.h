#pragma once
// The module page's drawing of the module (ui/moduledrawing.h) as a widget: a click on a cell
// and a drag over cells are handed on as signals; the page decides what they do.

#include "ui/moduledrawing.h"

#include <QWidget>

#include <optional>
#include <vector>

class ModuleGridView : public QWidget {
    Q_OBJECT
public:
    explicit ModuleGridView(QWidget *parent = nullptr);

    /// Shows a drawing.
    void setDrawing(ModuleDrawing drawing);
    const ModuleDrawing &drawing() const { return m_drawing; }
    /// Where the drawing lies in the widget now.
    ModuleGeometry geometry() const { return ModuleGeometry(m_drawing, rect()); }

    QSize sizeHint() const override { return {420, 520}; }
    QSize minimumSizeHint() const override { return {140, 200}; }

signals:
    /// A press and release on the same cell (0-based).
    void cellClicked(int cell);
    /// The pointer, pressed on a cell, moved to another: the cells of the rectangle between the
    /// two; `finished` once the button is released.
    void cellsDragged(const std::vector<int> &cells, bool finished);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<int> cellUnder(QPointF point) const;

    ModuleDrawing m_drawing;
    std::optional<CellPlace> m_pressed; // where a press on a cell began
    std::optional<CellPlace> m_reached; // where a drag from it is now
};
