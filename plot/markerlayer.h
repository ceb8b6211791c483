#pragma once
// Marked points of a chart with their labels, drawn over the series. The labels are placed
// anew at every paint, so they follow zooming and resizing and keep clear of each other.

#include <QColor>
#include <QGraphicsObject>
#include <QPointF>
#include <QString>

#include <vector>

QT_BEGIN_NAMESPACE
class QAbstractSeries;
class QChart;
class QXYSeries;
QT_END_NAMESPACE

namespace plot {

/// One marked point: its value on the axes of series, its label and its colour.
struct Mark {
    QPointF value;
    QAbstractSeries *series = nullptr;
    QString label;
    QColor colour;
};

/// The marks of one chart; a child item of the chart, deleted with it.
class MarkerLayer : public QGraphicsObject {
    Q_OBJECT
public:
    /// Creates the layer over chart (which owns it).
    explicit MarkerLayer(QChart *chart);

    /// Adds a mark; labels are placed in the order their marks were added.
    void addMark(const Mark &mark);
    /// Keeps the labels clear of this series' drawn line.
    void avoid(QXYSeries *series);
    /// The marks added so far.
    const std::vector<Mark> &marks() const { return m_marks; }
    /// Where each label's box goes for the chart's present axes and plot area (chart coordinates).
    std::vector<QRectF> labelBoxes() const;

    /// The chart's area.
    QRectF boundingRect() const override;
    /// Draws the marks that lie in the plot area and their labels.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QChart *m_chart;
    std::vector<Mark> m_marks;
    std::vector<QXYSeries *> m_avoided;
};

} // namespace plot
