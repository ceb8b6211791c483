#pragma once
// --png: the window's chart drawn off screen onto a Qt surface and encoded as PNG.

#include "chart/curvechart.h"
#include "cli/drawing.h"
#include "qtchart/qtsurface.h"

#include <QGuiApplication>

#include <memory>
#include <string>

namespace cli {

class PngChart : public RunChart {
public:
    /// Starts an off-screen Qt application and draws the empty chart.
    PngChart();
    ~PngChart() override;

    /// Plots one point as the window's chart does.
    void plot(const model::SweepPoint &point) override;
    /// The chart drawn so far as the bytes of a PNG file.
    std::string pngBytes() const override;

private:
    std::unique_ptr<QGuiApplication> m_application;
    QtSurface m_surface;
    chart::CurveChart m_chart;
};

} // namespace cli
