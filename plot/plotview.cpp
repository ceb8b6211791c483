/*
 * Shows a chart that the mouse can zoom: the base class handles the rubber band, while the wheel
 * and the double click are handled here. Events the wheel zoom cannot use are ignored, so that a
 * parent widget may take them.
 */
#include "plot/plotview.h"

#include <QWheelEvent>

#include <cmath>

namespace plot {

namespace {

constexpr double zoomPerNotch = 1.25; // one wheel notch (120 eighths of a degree)

} // namespace

PlotView::PlotView(QWidget *parent)
    : PlotView(std::unique_ptr<QChart>(new QChart), parent)
{
}

PlotView::PlotView(std::unique_ptr<QChart> chart, QWidget *parent)
    : QChartView(chart.release(), parent)
{
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    setMinimumSize(200, 150);
}

void PlotView::replaceChart(std::unique_ptr<QChart> chart)
{
    // setChart() hands the former chart back to the caller, so it is deleted here, once the view
    // no longer uses it.
    QChart *old = this->chart();
    setChart(chart.release());
    delete old;
}

void PlotView::resetZoom()
{
    chart()->zoomReset();
}

void PlotView::wheelEvent(QWheelEvent *event)
{
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        event->ignore();
        return;
    }
    const QRectF area = chart()->plotArea();
    const QPointF at = chart()->mapFromScene(mapToScene(event->position().toPoint()));
    if (!area.contains(at)) {
        event->ignore();
        return;
    }
    // The point under the pointer stays where it is.
    const double factor = std::pow(zoomPerNotch, -notches);
    // One notch up gives factor 0.8. With the area from 100, 500 wide, and the pointer at 200, the
    // new rectangle starts at 120 and is 400 wide: the pointer is a fifth of the way across in
    // both.
    const QRectF zoomed(at.x() - (at.x() - area.left()) * factor, at.y() - (at.y() - area.top()) * factor,
                        area.width() * factor, area.height() * factor);
    // Turning the other way makes the rectangle larger than the plot area, and zoomIn() then zooms
    // out.
    chart()->zoomIn(zoomed);
    event->accept();
}

void PlotView::mouseDoubleClickEvent(QMouseEvent *event)
{
    resetZoom();
    event->accept();
}

} // namespace plot
