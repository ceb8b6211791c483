#pragma once
// The plots' common look: one explicit font (so a picture comes out the same on every machine),
// the colours, and chart and axis builders that apply them.

#include "plot/niceaxis.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>

QT_BEGIN_NAMESPACE
class QChart;
class QAbstractAxis;
class QAbstractSeries;
class QLineSeries;
class QLogValueAxis;
class QScatterSeries;
class QValueAxis;
class QXYSeries;
QT_END_NAMESPACE

namespace plot {

/// Text sizes of the plots, in pixels (pixel sizes keep PNG and SVG alike).
enum class TextSize { Small = 11, Normal = 12, Title = 13, Heading = 15 };

/// The plots' font ("DejaVu Sans", which has µ, Ω and the minus sign) at a pixel size.
QFont plotFont(TextSize size = TextSize::Normal);

/// The colours of the plots.
namespace colour {
inline const QColor text{0x22, 0x22, 0x22};
inline const QColor grid{0xe3, 0xe3, 0xe3};
inline const QColor zeroLine{0x90, 0x90, 0x90};
inline const QColor current{0x1f, 0x5f, 0xbf};
inline const QColor power{0xd9, 0x6a, 0x1a};
inline const QColor marker{0x20, 0x20, 0x20};
inline const QColor gridSearch{0x2e, 0x9e, 0x5b};
inline const QColor measured{0xc0, 0x39, 0x2b};
inline const QColor fitted{0x1f, 0x5f, 0xbf};
} // namespace colour

/// The shape of a scatter series' points.
enum class MarkerShape { Circle, Square, Triangle, Diamond, Pentagon, Star };

/// A muted colour for the index-th reference curve (repeats after a few).
QColor referenceColour(int index);
/// A distinct colour for the index-th line of a family (repeats after twelve).
QColor lineColour(int index);

/// A new chart in the plots' look: white, square, tight margins, legend on top.
QChart *newChart();

/// A numbered linear axis over range with a title, labels and title in colour.
QValueAxis *newValueAxis(const AxisRange &range, const QString &title, const QColor &colour = colour::text);

/// A logarithmic axis over whole decades with a title.
QLogValueAxis *newLogAxis(const AxisRange &range, const QString &title);

/// A line series of points in colour and width (pixels), named for the legend.
QLineSeries *newLine(const QList<QPointF> &points, const QString &name, const QColor &colour, double width);

/// A scatter series of round points of a size (pixels), filled or hollow, named for the legend.
QScatterSeries *newScatter(const QList<QPointF> &points, const QString &name, const QColor &colour, double size,
                           bool filled);

/// Gives a scatter series' points a shape.
void setShape(QScatterSeries *series, MarkerShape shape);

/// Adds series to chart on the given axes; only named series get a legend entry.
void attach(QChart *chart, QXYSeries *series, QAbstractAxis *x, QAbstractAxis *y);

/// Keeps series out of chart's legend.
void hideFromLegend(QChart *chart, QAbstractSeries *series);

/// An empty series that looks like series and has its name: a legend entry on its own, so the
/// legend may list series in another order than they are drawn in.
QXYSeries *legendEntry(const QXYSeries *series);

} // namespace plot
