#pragma once
// The I-V chart: a white frame, a blue grid, the two axes with their captions, and one red
// pixel per point. Voltage runs from -0.2 V at the left edge to 0.8 V at the right, current
// upward from the voltage axis at a fifth of the height.

#include "chart/drawingsurface.h"
#include "model/cellparameters.h"

namespace chart {

/// The chart's scales for a surface of W x H pixels; each product held as a double.
struct ChartGeometry {
    /// Derives the scales from the surface size.
    ChartGeometry(double W, double H);

    double W;
    double H;
    double gridX; ///< vertical grid spacing, 0.1 W
    double gridY; ///< horizontal grid spacing, 0.1 H
    double r;     ///< vertical axis position, 0.2 W
    double s;     ///< horizontal axis position, 0.2 H
    double xs;    ///< horizontal scale, W / 30
    double ys;    ///< vertical scale, H / 30
};

class CurveChart {
public:
    CurveChart(DrawingSurface &surface, double W, double H);

    /// Frame, grid, axes and captions.
    void drawEmpty();
    /// One red pixel for a point; a coordinate that is infinite or of magnitude 2^63 or more faults.
    void plot(const model::SweepPoint &point);

    /// The chart's scales.
    const ChartGeometry &geometry() const { return m_geometry; }

private:
    DrawingSurface &m_surface;
    ChartGeometry m_geometry;
};

} // namespace chart
