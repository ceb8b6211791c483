#pragma once
// Where the text next to a marked point goes: beside its point, inside the plot area, clear of
// the other labels, the other marked points and the drawn curves wherever the space allows.

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace plot {

/// A label to place: the point it names and the size of its text box, in pixels.
struct LabelRequest {
    QPointF anchor;
    QSizeF size;
};

/// Boxes for the labels, in request order, each beside its anchor; earlier labels choose first.
/// curves are polylines the boxes should not cross; bounds is the area they must stay in.
std::vector<QRectF> placeLabels(const std::vector<LabelRequest> &labels, const std::vector<QPolygonF> &curves,
                                const QRectF &bounds);

} // namespace plot
