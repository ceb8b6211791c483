#pragma once
// Cutting lines at a rectangle: whether a segment meets it (for label placement) and the pieces
// of a polyline inside it (for pictures whose painter cannot clip, such as SVG).

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

namespace plot {

/// The part of segment a-b inside rect (borders included), if any.
std::optional<QLineF> clipSegment(QPointF a, QPointF b, const QRectF &rect);

/// The runs of polyline inside rect, in order; a run ends where the line leaves rect.
std::vector<QList<QPointF>> clipPolyline(const QList<QPointF> &polyline, const QRectF &rect);

} // namespace plot
