#pragma once
// Long data drawn as fast as short: a picture is a few thousand pixels wide, so a line keeps per
// run of points within one pixel column only its first, lowest, highest and last point, and
// scattered points keep one per pixel cell. What is drawn looks the same.

#include "plot/niceaxis.h"

#include <QList>
#include <QPointF>

namespace plot {

/// Columns (and rows) the drawing resolution is taken to be: finer than any picture drawn.
inline constexpr int thinningResolution = 2000;

/// A polyline with at most four points per run in one of thinningResolution columns of x.
QList<QPointF> thinLine(const QList<QPointF> &points, const AxisRange &x);

/// Scattered points with at most one per cell of a thinningResolution square grid over x and y
/// (points off the ranges share the border cells).
QList<QPointF> thinScatter(const QList<QPointF> &points, const AxisRange &x, const AxisRange &y);

} // namespace plot
