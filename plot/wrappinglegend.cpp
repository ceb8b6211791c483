#include "plot/wrappinglegend.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QScatterSeries>
#include <QXYSeries>

#include <algorithm>
#include <cmath>

namespace plot {

namespace {

constexpr double swatchWidth = 22; // a line's swatch
constexpr double swatchGap = 5;    // between swatch and name
constexpr double entryGap = 16;    // between entries in a row
constexpr double padding = 3;      // around the rows
constexpr double largestDot = 10;  // a dot swatch's largest diameter
constexpr double thickestLine = 3; // a line swatch's thickest pen

// Greedy lines of the pieces, joined by `glue`; a piece wider than the width keeps its own line.
QStringList fill(const QStringList &pieces, const QString &glue, const QFontMetricsF &metrics, double width)
{
    QStringList lines;
    for (const QString &piece : pieces) {
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.back() + glue + piece) <= width)
            lines.back() += glue + piece;
        else
            lines << piece;
    }
    return lines;
}

} // namespace

QStringList wrappedLines(const QString &text, const QFontMetricsF &metrics, double width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return {text};
    // After each comma first: "S=1 cm^2," stays whole where it can.
    QStringList pieces = text.split(QStringLiteral(", "));
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        pieces[i] += QLatin1Char(',');
    QStringList lines;
    for (const QString &line : fill(pieces, QStringLiteral(" "), metrics, width)) {
        if (metrics.horizontalAdvance(line) <= width)
            lines << line;
        else
            lines << fill(line.split(QLatin1Char(' ')), QStringLiteral(" "), metrics, width);
    }
    return lines;
}

WrappingLegend::WrappingLegend(QChart *chart)
    : QGraphicsObject(chart)
    , m_chart(chart)
    , m_legend(chart->legend())
{
    setZValue(1000);
    connect(m_legend, &QGraphicsWidget::geometryChanged, this, &WrappingLegend::reserveRoom);
    connect(chart, &QGraphicsWidget::geometryChanged, this, &WrappingLegend::reserveRoom);
}

// Qt's legend tells which of its entries are shown once it has been laid out: then this item
// takes them over, and Qt's legend keeps only the room.
void WrappingLegend::takeEntries()
{
    for (QLegendMarker *marker : m_legend->markers()) {
        if (!marker->isVisible())
            continue;
        LegendEntry entry{marker->label(), marker->pen(), marker->brush(), 0};
        if (const auto *series = qobject_cast<const QXYSeries *>(marker->series())) {
            entry.pen = series->pen();
            entry.brush = series->brush();
            if (const auto *dots = qobject_cast<const QScatterSeries *>(series)) {
                entry.dotSize = std::min(dots->markerSize(), largestDot);
                entry.pen.setWidthF(std::min(entry.pen.widthF(), 1.5));
            }
        }
        m_entries.push_back(entry);
        marker->setVisible(false);
    }
    m_taken = true;
    if (m_entries.empty())
        m_legend->setVisible(false);
}

std::vector<PlacedEntry> WrappingLegend::place(double width, double *height) const
{
    const QFontMetricsF metrics(m_legend->font());
    const double lineHeight = metrics.lineSpacing();
    const double textRoom = std::max(1.0, width - swatchWidth - swatchGap);
    std::vector<PlacedEntry> placed;
    std::vector<std::size_t> rowStarts;
    double x = 0, y = padding, rowHeight = 0;
    std::vector<double> rowWidths;
    for (const LegendEntry &entry : m_entries) {
        const QStringList lines = wrappedLines(entry.name, metrics, textRoom);
        double textWidth = 0;
        for (const QString &line : lines)
            textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
        const double entryWidth = swatchWidth + swatchGap + textWidth;
        if (x > 0 && x + entryGap + entryWidth > width) {
            rowWidths.push_back(x);
            y += rowHeight;
            x = 0;
            rowHeight = 0;
        }
        if (x == 0)
            rowStarts.push_back(placed.size());
        else
            x += entryGap;
        const double entryHeight = lineHeight * double(lines.size());
        const QRectF swatch(x, y, swatchWidth, lineHeight);
        placed.push_back({swatch, QRectF(x + swatchWidth + swatchGap, y, textWidth, entryHeight), lines});
        x += entryWidth;
        rowHeight = std::max(rowHeight, entryHeight);
    }
    rowWidths.push_back(x);
    // Each row centred.
    rowStarts.push_back(placed.size());
    for (std::size_t r = 0; r + 1 < rowStarts.size(); ++r) {
        const double shift = std::max(0.0, (width - rowWidths[r]) / 2);
        for (std::size_t i = rowStarts[r]; i < rowStarts[r + 1]; ++i) {
            placed[i].swatch.translate(shift, 0);
            placed[i].text.translate(shift, 0);
        }
    }
    if (height)
        *height = placed.empty() ? 0 : y + rowHeight + padding;
    return placed;
}

void WrappingLegend::reserveRoom()
{
    // A chart being destroyed drops its layout and then its legend, and their geometries change on
    // the way: nothing is left to lay out.
    if (!m_legend || m_legend->parentItem() != m_chart || !m_chart->layout())
        return;
    // Reserving room lays the chart out again, which tells of the legend's geometry once more.
    if (m_reserving)
        return;
    m_reserving = true;
    if (!m_taken)
        takeEntries();
    double height = 0;
    place(m_legend->geometry().width(), &height);
    // A chart too small for every name keeps half its height for the plot.
    height = std::min(height, std::max(0.0, m_chart->size().height() / 2));
    // Qt's legend takes at least this much above the plot area.
    if (std::abs(m_legend->minimumHeight() - height) > 0.5) {
        m_legend->setMinimumHeight(height);
        // The chart's layout does not hear of its legend's sizes by itself.
        m_chart->layout()->invalidate();
    }
    m_reserving = false;
    update();
}

QRectF WrappingLegend::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_chart->size());
}

void WrappingLegend::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_legend->isVisible())
        return;
    const QRectF box = m_legend->geometry();
    painter->save();
    painter->setClipRect(box);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(box.topLeft());
    painter->setFont(m_legend->font());
    const std::vector<PlacedEntry> placed = place(box.width());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const LegendEntry &entry = m_entries[i];
        const QRectF &swatch = placed[i].swatch;
        if (entry.dotSize > 0) {
            painter->setPen(entry.pen);
            painter->setBrush(entry.brush);
            painter->drawEllipse(swatch.center(), entry.dotSize / 2, entry.dotSize / 2);
        } else {
            QPen pen = entry.pen;
            pen.setWidthF(std::min(pen.widthF(), thickestLine));
            painter->setPen(pen);
            painter->drawLine(QPointF(swatch.left(), swatch.center().y()), QPointF(swatch.right(), swatch.center().y()));
        }
        painter->setPen(m_legend->labelColor());
        const double lineHeight = placed[i].swatch.height();
        for (qsizetype k = 0; k < placed[i].lines.size(); ++k)
            painter->drawText(QRectF(placed[i].text.left(), placed[i].text.top() + double(k) * lineHeight,
                                     placed[i].text.width() + 1, lineHeight),
                              Qt::AlignLeft | Qt::AlignVCenter, placed[i].lines[k]);
    }
    painter->restore();
}

const WrappingLegend *wrappingLegendOf(const QChart &chart)
{
    for (QGraphicsItem *item : chart.childItems()) {
        if (auto *legend = dynamic_cast<const WrappingLegend *>(item))
            return legend;
    }
    return nullptr;
}

} // namespace plot
