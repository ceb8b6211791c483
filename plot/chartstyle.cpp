/*
 * Builds charts, axes and series that are already styled, so the plots share one look. The
 * builders return objects no chart owns yet: a caller adds the axes to the chart, then passes each
 * series with its axes to attach, which hands the series to the chart and hides the legend entry
 * of a nameless one. Fonts go through plotFont and axis styling through styleAxis.
 */
#include "plot/chartstyle.h"

#include <QBrush>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <array>

namespace plot {

namespace {

constexpr const char *fontFamily = "DejaVu Sans";

// Gives both axis kinds the same fonts and lines; colour tints only the title and labels, so two
// value axes in one chart can be told apart by it. The minor grid is a shade lighter than the
// major: a grey of 227 becomes about 236.
void styleAxis(QAbstractAxis *axis, const QString &title, const QColor &colour)
{
    axis->setTitleText(title);
    axis->setTitleFont(plotFont(TextSize::Title));
    axis->setTitleBrush(colour);
    axis->setLabelsFont(plotFont(TextSize::Normal));
    axis->setLabelsColor(colour);
    axis->setGridLineColor(colour::grid);
    axis->setMinorGridLineColor(colour::grid.lighter(104));
    axis->setLinePenColor(colour::zeroLine);
}

} // namespace

QFont plotFont(TextSize size)
{
    QFont font(QString::fromLatin1(fontFamily));
    font.setPixelSize(static_cast<int>(size));
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Indexes past the table wrap around: index 6 takes the first colour again.
QColor referenceColour(int index)
{
    static const std::array<QColor, 6> colours{QColor(0x8f, 0xa8, 0xc8), QColor(0xb4, 0x9c, 0xc8),
                                               QColor(0x9c, 0xc0, 0x9c), QColor(0xc8, 0xa8, 0x88),
                                               QColor(0x9c, 0xbc, 0xc0), QColor(0xc0, 0x9c, 0xa8)};
    return colours[static_cast<std::size_t>(index) % colours.size()];
}

QColor lineColour(int index)
{
    static const std::array<QColor, 12> colours{
        QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c), QColor(0xd6, 0x27, 0x28),
        QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b), QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
        QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf), QColor(0x39, 0x3b, 0x79), QColor(0x63, 0x79, 0x39)};
    return colours[static_cast<std::size_t>(index) % colours.size()];
}

QChart *newChart()
{
    auto *chart = new QChart;
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(Qt::white);
    chart->setDropShadowEnabled(false);
    chart->setMargins(QMargins(6, 6, 6, 6));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitleFont(plotFont(TextSize::Heading));
    chart->setTitleBrush(colour::text);
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->setFont(plotFont(TextSize::Normal));
    chart->legend()->setLabelColor(colour::text);
    return chart;
}

QValueAxis *newValueAxis(const AxisRange &range, const QString &title, const QColor &colour)
{
    auto *axis = new QValueAxis;
    // A hair wider than the range, so that the end ticks, reached by adding steps, fall inside.
    const double hair = 1e-9 * range.step;
    axis->setRange(range.min - hair, range.max + hair);
    // Ticks counted from zero: a tick at 0 is exactly 0 (evenly divided ends may print "-0.0").
    axis->setTickType(QValueAxis::TicksDynamic);
    // The anchor and the interval place the ticks: with step 0.2 they fall on -0.2, 0, 0.2 and so
    // on, whatever the range's ends are.
    axis->setTickAnchor(0);
    axis->setTickInterval(range.step);
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(tickDecimals(range)) + QStringLiteral("f"));
    styleAxis(axis, title, colour);
    return axis;
}

// range.min must be above 0, since a logarithmic axis has no place for 0 and the ratio below
// divides by it.
QLogValueAxis *newLogAxis(const AxisRange &range, const QString &title)
{
    auto *axis = new QLogValueAxis;
    axis->setBase(10);
    axis->setRange(range.min, range.max);
    axis->setLabelFormat(QStringLiteral("%g"));
    // Within a few decades the 2 ... 9 lines help reading values off.
    const bool fewDecades = range.max / range.min <= 1e3 * (1 + 1e-9);
    // Eight minor ticks stand for 2 to 9 in a decade. An axis from 1e-6 to 1e-3 spans exactly
    // three decades and still gets them, the small tolerance absorbing rounding in the division;
    // 1e-6 to 1e-2 gets none.
    axis->setMinorTickCount(fewDecades ? 8 : 0);
    axis->setMinorGridLineVisible(fewDecades);
    styleAxis(axis, title, colour::text);
    return axis;
}

QLineSeries *newLine(const QList<QPointF> &points, const QString &name, const QColor &colour, double width)
{
    auto *series = new QLineSeries;
    series->replace(points);
    series->setName(name);
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    series->setPen(pen);
    return series;
}

QScatterSeries *newScatter(const QList<QPointF> &points, const QString &name, const QColor &colour, double size,
                           bool filled)
{
    auto *series = new QScatterSeries;
    series->replace(points);
    series->setName(name);
    series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    series->setMarkerSize(size);
    // A hollow point is nothing but its outline, so it gets the thicker pen.
    series->setPen(QPen(colour, filled ? 0.8 : 1.3));
    series->setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    return series;
}

void setShape(QScatterSeries *series, MarkerShape shape)
{
    // The entries stand in MarkerShape's order, because the enumerator's value is the index; a new
    // shape needs its entry at the same place.
    static constexpr std::array<QScatterSeries::MarkerShape, 6> shapes{
        QScatterSeries::MarkerShapeCircle,   QScatterSeries::MarkerShapeRectangle,
        QScatterSeries::MarkerShapeTriangle, QScatterSeries::MarkerShapeRotatedRectangle,
        QScatterSeries::MarkerShapePentagon, QScatterSeries::MarkerShapeStar};
    series->setMarkerShape(shapes[static_cast<std::size_t>(shape)]);
}

void attach(QChart *chart, QXYSeries *series, QAbstractAxis *x, QAbstractAxis *y)
{
    // The series must be in the chart before it can take the chart's axes, and its legend marker
    // exists only from then on, so hiding comes last.
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
    if (series->name().isEmpty())
        hideFromLegend(chart, series);
}

void hideFromLegend(QChart *chart, QAbstractSeries *series)
{
    for (QLegendMarker *marker : chart->legend()->markers(series))
        marker->setVisible(false);
}

QXYSeries *legendEntry(const QXYSeries *series)
{
    QXYSeries *entry = nullptr;
    // Only the type, pen, brush, name and marker look are copied, no points; whatever is not a
    // scatter series is shown as a line.
    if (const auto *scatter = qobject_cast<const QScatterSeries *>(series)) {
        auto *dots = new QScatterSeries;
        dots->setMarkerShape(scatter->markerShape());
        dots->setMarkerSize(scatter->markerSize());
        entry = dots;
    } else {
        entry = new QLineSeries;
    }
    entry->setName(series->name());
    entry->setPen(series->pen());
    entry->setBrush(series->brush());
    return entry;
}

} // namespace plot
