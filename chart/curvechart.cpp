#include "chart/curvechart.h"

#include "platform/fpfault.h"
#include "platform/heldsum.h"

#include <array>

namespace chart {

namespace {

// The chart's fixed layout.
namespace layout {
constexpr long double gridFactor = 0.1L;       // grid spacing per pixel of size
constexpr long double axisFactor = 0.2L;       // axis position per pixel of size
constexpr long double scaleFactor = 1.0L / 30; // scale per pixel of size
constexpr long double voltsFactor = 30;        // xs * V * 30
constexpr long double ampsFactor = 2000;       // ys * I * 2000
constexpr double firstGridX = 0.0;
constexpr double firstGridY = 1.0; // one pixel below the top edge
constexpr int axisPenWidth = 2;
constexpr int plainPenWidth = 1;

struct Caption {
    long double dx; // offset from the vertical axis r
    long double dy; // offset from the horizontal axis s
    const char *text;
};
constexpr std::array<Caption, 3> captions{{
    {-10, 5, "0"},
    {170, 5, "V [V]"},
    {-40, -40, "I [mA]"},
}};
} // namespace layout

Coord pixel(long double coordinate)
{
    return fp::truncated(coordinate);
}

// A surface of zero size has a zero step that would never pass the limit: it gets one line.
template <typename Draw>
void forEachGridLine(double first, double limit, double step, Draw draw)
{
    for (double position = first; position <= limit; position = fp::heldSum(position, step)) {
        draw(position);
        if (!(step > 0))
            break;
    }
}

} // namespace

ChartGeometry::ChartGeometry(double W, double H)
    : W(W)
    , H(H)
    , gridX(fp::held(layout::gridFactor * W))
    , gridY(fp::held(layout::gridFactor * H))
    , r(fp::held(layout::axisFactor * W))
    , s(fp::held(layout::axisFactor * H))
    , xs(fp::held(W * layout::scaleFactor))
    , ys(fp::held(H * layout::scaleFactor))
{
}

CurveChart::CurveChart(DrawingSurface &surface, double W, double H)
    : m_surface(surface)
    , m_geometry(W, H)
{
}

void CurveChart::drawEmpty()
{
    const ChartGeometry &g = m_geometry;
    const Coord right = pixel(g.W);
    const Coord bottom = pixel(g.H);

    // The frame keeps whatever pen the surface has: black at first, the grid's blue afterwards.
    m_surface.setBrushColor(white);
    m_surface.rectangle(0, 0, right, bottom);

    m_surface.setPenColor(blue);
    forEachGridLine(layout::firstGridX, g.W, g.gridX, [&](double x) {
        m_surface.moveTo(pixel(x), 0);
        m_surface.lineTo(pixel(x), bottom);
    });
    forEachGridLine(layout::firstGridY, g.H, g.gridY, [&](double y) {
        m_surface.moveTo(0, pixel(y));
        m_surface.lineTo(right, pixel(y));
    });

    m_surface.setPenWidth(layout::axisPenWidth);
    m_surface.moveTo(0, pixel(g.s));
    m_surface.lineTo(right, pixel(g.s));
    m_surface.moveTo(pixel(g.r), 0);
    m_surface.lineTo(pixel(g.r), bottom);
    m_surface.setPenWidth(layout::plainPenWidth);

    for (const layout::Caption &caption : layout::captions)
        m_surface.textOut(pixel(g.r + caption.dx), pixel(g.s + caption.dy), caption.text);
}

void CurveChart::plot(const model::SweepPoint &point)
{
    const ChartGeometry &g = m_geometry;
    const double px = fp::held(fp::sum(fp::product(fp::product(g.xs, point.V), layout::voltsFactor), g.r));
    const double py = fp::held(fp::sum(g.s, -fp::product(fp::product(g.ys, point.I), layout::ampsFactor)));
    m_surface.setPixel(pixel(px), pixel(py), red);
}

} // namespace chart
