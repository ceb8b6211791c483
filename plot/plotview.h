#pragma once
// The interactive I–V plot of the analysis window: a chart view with rubber-band zoom, wheel
// zoom about the pointer, right click to zoom out and double click to return to the full plot.

#include <QChartView>

#include <memory>

namespace plot {

class PlotView : public QChartView {
    Q_OBJECT
public:
    /// An empty view.
    explicit PlotView(QWidget *parent = nullptr);
    /// A view of chart (the view owns it).
    explicit PlotView(std::unique_ptr<QChart> chart, QWidget *parent = nullptr);

    /// Shows chart in place of the present one, which is deleted.
    void replaceChart(std::unique_ptr<QChart> chart);
    /// Returns to the chart's own ranges.
    void resetZoom();

protected:
    /// Zooms about the pointer: in when turned away from the user, out when towards.
    void wheelEvent(QWheelEvent *event) override;
    /// Double click returns to the chart's own ranges.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

} // namespace plot
