#pragma once
// A picture made of charts: panels on a grid in one graphics scene, laid out at a size, drawn
// into PNG or SVG bytes or shown in a widget. The plot areas of panels sharing a column keep
// the same left and right edges, and those sharing a row the same top and bottom.

#include <QByteArray>
#include <QMargins>
#include <QSize>

#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
class QGraphicsScene;
class QGraphicsWidget;
class QPainter;
class QWidget;
QT_END_NAMESPACE

namespace plot {

class PlotFigure {
public:
    /// An empty figure.
    PlotFigure();
    /// Deletes the panels with their scene.
    ~PlotFigure();
    PlotFigure(const PlotFigure &) = delete;
    PlotFigure &operator=(const PlotFigure &) = delete;

    /// Puts a chart at a cell of the grid; the figure owns it.
    void addChart(QChart *chart, int row, int column);
    /// Puts any other panel (e.g. a legend) at a cell of the grid; the figure owns it.
    void addPanel(QGraphicsWidget *panel, int row, int column);
    /// Gives a row a share of the height (default 1).
    void setRowStretch(int row, int stretch);

    /// The charts in the order they were added.
    const std::vector<QChart *> &charts() const { return m_charts; }
    /// The scene holding the panels.
    QGraphicsScene *scene() const;

    /// Lays the panels out over size pixels and lines their plot areas up.
    void layout(QSizeF size);
    /// Lays out at size and draws the figure into painter's device at (0, 0).
    void paint(QPainter &painter, QSize size);

private:
    void alignPlotAreas();

    std::unique_ptr<QGraphicsScene> m_scene;
    QGraphicsWidget *m_root;
    std::vector<QChart *> m_charts;
    std::vector<std::pair<int, int>> m_cells;
    std::vector<QMargins> m_margins; // each chart's own margins
};

/// The figure drawn off screen at size as PNG bytes (white background).
QByteArray renderPng(PlotFigure &figure, QSize size);
/// The figure drawn at size as SVG bytes.
QByteArray renderSvg(PlotFigure &figure, QSize size);

} // namespace plot
