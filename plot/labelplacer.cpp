#include "plot/labelplacer.h"

#include "plot/clipping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace plot {

namespace {

constexpr double gap = 7;          // pixels between a point and its label
constexpr double markerRadius = 6; // the space a marked point keeps free
constexpr double outsidePenalty = 1e6;
constexpr double overlapPenalty = 1e4;
constexpr double crossingPenalty = 100;

int crossings(const QPolygonF &curve, const QRectF &rect)
{
    int count = 0;
    for (qsizetype i = 1; i < curve.size(); ++i) {
        if (clipSegment(curve[i - 1], curve[i], rect))
            ++count;
    }
    return count;
}

double outsideArea(const QRectF &rect, const QRectF &bounds)
{
    const QRectF inside = rect.intersected(bounds);
    return rect.width() * rect.height() - inside.width() * inside.height();
}

// Boxes around the anchor, most natural first: above right, above left, below right, below left,
// then beside and centred above or below; then the same further away, where a curve that
// passes close by the point leaves room.
std::vector<QRectF> candidates(const LabelRequest &label)
{
    const double w = label.size.width(), h = label.size.height();
    const double x = label.anchor.x(), y = label.anchor.y();
    std::vector<QRectF> boxes;
    for (double d : {gap, 3 * gap, 6 * gap}) {
        boxes.insert(boxes.end(), {QRectF(x + d, y - d - h, w, h), QRectF(x - d - w, y - d - h, w, h),
                                   QRectF(x + d, y + d, w, h), QRectF(x - d - w, y + d, w, h),
                                   QRectF(x + d, y - h / 2, w, h), QRectF(x - d - w, y - h / 2, w, h),
                                   QRectF(x - w / 2, y - d - h, w, h), QRectF(x - w / 2, y + d, w, h)});
    }
    return boxes;
}

} // namespace

std::vector<QRectF> placeLabels(const std::vector<LabelRequest> &labels, const std::vector<QPolygonF> &curves,
                                const QRectF &bounds)
{
    std::vector<QRectF> placed;
    for (const LabelRequest &label : labels) {
        QRectF best;
        double bestCost = std::numeric_limits<double>::infinity();
        for (const QRectF &box : candidates(label)) {
            double cost = outsidePenalty * outsideArea(box, bounds);
            for (const QRectF &other : placed) {
                const QRectF overlap = box.intersected(other);
                cost += overlapPenalty * overlap.width() * overlap.height();
            }
            for (const LabelRequest &other : labels) {
                const QPointF c = other.anchor;
                const QRectF marker(c.x() - markerRadius, c.y() - markerRadius, 2 * markerRadius, 2 * markerRadius);
                if (box.intersects(marker))
                    cost += overlapPenalty;
            }
            for (const QPolygonF &curve : curves)
                cost += crossingPenalty * crossings(curve, box.adjusted(-2, -2, 2, 2));
            if (cost < bestCost) {
                bestCost = cost;
                best = box;
            }
        }
        placed.push_back(best);
    }
    return placed;
}

} // namespace plot
