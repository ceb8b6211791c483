#include "plot/thinning.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace plot {

namespace {

// Points up to this count are drawn as they are.
constexpr qsizetype thinFrom = 4 * thinningResolution;

long long cellOf(double value, const AxisRange &range)
{
    const double at = (value - range.min) / (range.max - range.min) * thinningResolution;
    return std::isfinite(at) ? static_cast<long long>(std::floor(at)) : -1;
}

} // namespace

QList<QPointF> thinLine(const QList<QPointF> &points, const AxisRange &x)
{
    if (points.size() <= thinFrom)
        return points;
    QList<QPointF> out;
    qsizetype first = 0;
    while (first < points.size()) {
        const long long column = cellOf(points[first].x(), x);
        qsizetype last = first, lowest = first, highest = first;
        while (last + 1 < points.size() && cellOf(points[last + 1].x(), x) == column) {
            ++last;
            if (points[last].y() < points[lowest].y())
                lowest = last;
            if (points[last].y() > points[highest].y())
                highest = last;
        }
        // In their own order, so the line keeps its path.
        qsizetype kept[4] = {first, std::min(lowest, highest), std::max(lowest, highest), last};
        qsizetype previous = -1;
        for (qsizetype k : kept) {
            if (k != previous)
                out.append(points[k]);
            previous = k;
        }
        first = last + 1;
    }
    return out;
}

QList<QPointF> thinScatter(const QList<QPointF> &points, const AxisRange &x, const AxisRange &y)
{
    if (points.size() <= thinFrom)
        return points;
    QList<QPointF> out;
    std::unordered_set<long long> taken;
    // Points off the ranges share the cells along the border: they are clipped from the picture.
    auto clamped = [](long long cell) { return std::clamp<long long>(cell, -1, thinningResolution); };
    for (const QPointF &p : points) {
        const long long column = clamped(cellOf(p.x(), x)), row = clamped(cellOf(p.y(), y));
        if (taken.insert((column + 1) * (thinningResolution + 2) + row + 1).second)
            out.append(p);
    }
    return out;
}

} // namespace plot
