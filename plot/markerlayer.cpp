/*
 * Draws marked points and their text boxes as an item on top of a chart. Every paint computes the
 * pixel positions afresh from the chart's current mapping, obtains the label boxes, then draws
 * each visible mark with its box. Changes of the plot area or of an axis range only request a
 * repaint, so no position is stored. Marks and boxes are matched by index.
 */
#include "plot/markerlayer.h"

#include "plot/chartstyle.h"
#include "plot/labelplacer.h"

#include <QAbstractAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QLogValueAxis>
#include <QPainter>
#include <QValueAxis>
#include <QXYSeries>

namespace plot {

namespace {

constexpr double markDiameter = 9;
constexpr double labelPadding = 3;

} // namespace

MarkerLayer::MarkerLayer(QChart *chart)
    : QGraphicsObject(chart)
    , m_chart(chart)
{
    setZValue(1000); // above every series, grid and axis item of the chart
    connect(chart, &QChart::plotAreaChanged, this, [this] { update(); });
}

void MarkerLayer::addMark(const Mark &mark)
{
    m_marks.push_back(mark);
    // Zooming can change an axis range while the plot area stays the same, so the axes are watched
    // as well. Just the axes attached at this moment are connected: attach them to the series
    // before adding its mark.
    for (QAbstractAxis *axis : mark.series->attachedAxes()) {
        if (auto *linear = qobject_cast<QValueAxis *>(axis))
            connect(linear, &QValueAxis::rangeChanged, this, [this] { update(); });
        else if (auto *logarithmic = qobject_cast<QLogValueAxis *>(axis))
            connect(logarithmic, &QLogValueAxis::rangeChanged, this, [this] { update(); });
    }
    update();
}

void MarkerLayer::avoid(QXYSeries *series)
{
    // The pointer is kept and used at every paint, so the series must live as long as the layer
    // paints.
    m_avoided.push_back(series);
}

std::vector<QRectF> MarkerLayer::labelBoxes() const
{
    const QRectF area = m_chart->plotArea();
    const QFontMetricsF metrics(plotFont());
    std::vector<LabelRequest> requests;
    // Marks without text or outside the plot area get a request too, which keeps box i belonging
    // to mark i in paint().
    for (const Mark &mark : m_marks) {
        const QSizeF text = metrics.size(0, mark.label);
        requests.push_back(
            {m_chart->mapToPosition(mark.value, mark.series), text + QSizeF(2 * labelPadding, 2 * labelPadding)});
    }
    std::vector<QPolygonF> curves;
    for (QXYSeries *series : m_avoided) {
        if (!series->isVisible())
            continue;
        QPolygonF line;
        for (const QPointF &p : series->points())
            line << m_chart->mapToPosition(p, series);
        curves.push_back(line);
    }
    return placeLabels(requests, curves, area);
}

QRectF MarkerLayer::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_chart->size());
}

void MarkerLayer::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF area = m_chart->plotArea();
    const std::vector<QRectF> boxes = labelBoxes();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(plotFont());
    for (std::size_t i = 0; i < m_marks.size(); ++i) {
        const Mark &mark = m_marks[i];
        const QPointF at = m_chart->mapToPosition(mark.value, mark.series);
        // One pixel of slack keeps a mark lying exactly on the plot's edge from vanishing through
        // rounding.
        if (!area.adjusted(-1, -1, 1, 1).contains(at))
            continue;
        painter->setPen(QPen(Qt::white, 1.5));
        painter->setBrush(mark.colour);
        painter->drawEllipse(at, markDiameter / 2, markDiameter / 2);
        if (mark.label.isEmpty())
            continue;
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 255, 255, 225));
        painter->drawRoundedRect(boxes[i], 2, 2);
        painter->setPen(mark.colour);
        painter->drawText(boxes[i].adjusted(labelPadding, labelPadding, -labelPadding, -labelPadding),
                          Qt::AlignLeft | Qt::AlignVCenter, mark.label);
    }
    painter->restore();
}

} // namespace plot
