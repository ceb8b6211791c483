#include "plot/clipping.h"

#include <algorithm>
#include <array>

namespace plot {

std::optional<QLineF> clipSegment(QPointF a, QPointF b, const QRectF &rect)
{
    // Liang–Barsky: the segment a + t (b - a), 0 <= t <= 1, against each border in turn.
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const std::array<std::pair<double, double>, 4> borders{
        {{-dx, a.x() - rect.left()}, {dx, rect.right() - a.x()}, {-dy, a.y() - rect.top()}, {dy, rect.bottom() - a.y()}}};
    for (const auto &[p, q] : borders) {
        if (p == 0) {
            if (q < 0)
                return std::nullopt;
            continue;
        }
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return std::nullopt;
    }
    const QPointF d(dx, dy);
    return QLineF(t0 == 0 ? a : a + t0 * d, t1 == 1 ? b : a + t1 * d);
}

std::vector<QList<QPointF>> clipPolyline(const QList<QPointF> &polyline, const QRectF &rect)
{
    std::vector<QList<QPointF>> runs;
    if (polyline.size() == 1 && rect.contains(polyline.front()))
        runs.push_back(polyline);
    bool open = false; // whether the last run goes on with the next segment
    for (qsizetype i = 1; i < polyline.size(); ++i) {
        const std::optional<QLineF> inside = clipSegment(polyline[i - 1], polyline[i], rect);
        if (!inside) {
            open = false;
            continue;
        }
        if (!open)
            runs.push_back({inside->p1()});
        runs.back().append(inside->p2());
        // The run goes on only when this segment ended inside.
        open = inside->p2() == polyline[i];
    }
    return runs;
}

} // namespace plot
