#include "plot/studyplot.h"

#include "model/figurelist.h"
#include "plot/chartstyle.h"
#include "plot/unitscale.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsWidget>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace plot {

namespace {

constexpr int panelColumns = 4;
constexpr std::size_t markedPointsUpTo = 30; // lines with few points show them as dots
// A figure spanning more than this ratio (all values positive) gets a logarithmic axis.
constexpr double logarithmicFromRatio = 1e3;

QString lineName(const StudyPlotData &data, const StudyLine &line)
{
    if (!data.family)
        return {};
    return data.family->name + QStringLiteral(" = ") + QString::number(line.value, 'g', 6) +
           (data.family->unit.isEmpty() ? QString() : QLatin1Char(' ') + unitText(data.family->unit));
}

QString titleOf(const StudyParameter &parameter, const UnitScale &scale)
{
    return axisTitle(parameter.name, scale, parameter.unit);
}

// Whether the lines show their points as dots, which need room at the ends of the axes.
bool dotted(const StudyPlotData &data)
{
    return std::any_of(data.lines.begin(), data.lines.end(),
                       [](const StudyLine &line) { return line.x.size() <= markedPointsUpTo; });
}

// The first parameter's axis: whole decades for a logarithmic range, else exactly its values
// (with room for whole dots at the ends when they show).
QAbstractAxis *parameterAxis(const StudyPlotData &data, UnitScale &scale)
{
    Extent values;
    for (const StudyLine &line : data.lines) {
        for (double v : line.x) {
            if (!data.x.logarithmic || v > 0)
                values.add(v);
        }
    }
    if (!data.x.logarithmic && dotted(data))
        leaveDotRoom(values, Extent(values));
    if (values.empty())
        values = {data.x.logarithmic ? 1.0 : 0.0, data.x.logarithmic ? 10.0 : 1.0};
    if (data.x.logarithmic) {
        scale = {};
        return newLogAxis(decadeRange(values.low, values.high), titleOf(data.x, scale));
    }
    scale = takesPrefix(data.x.unit) ? unitScaleFor(std::max(std::abs(values.low), std::abs(values.high))) : UnitScale{};
    return newValueAxis(tightRange(values.low * scale.factor, values.high * scale.factor), titleOf(data.x, scale));
}

// The figure's axis: decades when its positive values span several, else a round linear range.
QAbstractAxis *figureAxis(const StudyPlotData &data, std::size_t figure, UnitScale &scale)
{
    const model::FigureField &field = model::figureFields[figure];
    const QString unit = QString::fromUtf8(field.unit);
    Extent values;
    for (const StudyLine &line : data.lines) {
        for (const StudyFigures &f : line.figures) {
            if (f[figure])
                values.add(*f[figure]);
        }
    }
    const StudyParameter parameter{QString::fromUtf8(field.name), unit, false};
    if (values.empty()) {
        scale = {};
        return newValueAxis(niceRange(0, 1), titleOf(parameter, scale));
    }
    if (values.low > 0 && values.high / values.low > logarithmicFromRatio) {
        scale = {};
        return newLogAxis(decadeRange(values.low, values.high), titleOf(parameter, scale));
    }
    scale = takesPrefix(unit) ? unitScaleFor(std::max(std::abs(values.low), std::abs(values.high))) : UnitScale{};
    // A figure that hardly moves (a short-circuit current over a study of Jo) gets a span of at
    // least 1e-5 of its size, so its tick labels stay short enough for a small panel.
    const double size = std::max(std::abs(values.low), std::abs(values.high));
    // A panel is short: its dots need a larger share of the height.
    if (dotted(data))
        leaveDotRoom(values, Extent(values), 0.05);
    const double middle = (values.low + values.high) / 2;
    const double half = std::max((values.high - values.low) / 2, 0.5e-5 * size);
    return newValueAxis(niceRange((middle - half) * scale.factor, (middle + half) * scale.factor),
                        titleOf(parameter, scale));
}

// The present points of one line, split where a figure is missing (or cannot be drawn on a
// logarithmic axis).
std::vector<QList<QPointF>> runsOf(const StudyLine &line, std::size_t figure, const UnitScale &xs, const UnitScale &ys,
                                   bool xLog, bool yLog)
{
    std::vector<QList<QPointF>> runs(1);
    const std::size_t count = std::min(line.x.size(), line.figures.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<double> &y = line.figures[i][figure];
        const bool drawable =
            y && std::isfinite(*y) && std::isfinite(line.x[i]) && (!yLog || *y > 0) && (!xLog || line.x[i] > 0);
        if (drawable)
            runs.back().append(QPointF(line.x[i] * xs.factor, *y * ys.factor));
        else if (!runs.back().isEmpty())
            runs.emplace_back();
    }
    if (runs.back().isEmpty())
        runs.pop_back();
    return runs;
}

// The eighth cell: the title of the study and the lines' colours.
class StudyLegend : public QGraphicsWidget {
public:
    StudyLegend(QString title, std::vector<QString> names)
        : m_title(std::move(title))
        , m_names(std::move(names))
    {
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect().adjusted(24, 24, -12, -12);
        double y = area.top();
        if (!m_title.isEmpty()) {
            painter->setFont(plotFont(TextSize::Heading));
            painter->setPen(colour::text);
            const QRectF box(area.left(), y, area.width(), area.height());
            QRectF used;
            painter->drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_title, &used);
            y += used.height() + 14;
        }
        const QFont font = plotFont(TextSize::Normal);
        painter->setFont(font);
        const double lineHeight = QFontMetricsF(font).height() + 6;
        for (std::size_t i = 0; i < m_names.size() && y + lineHeight <= area.bottom(); ++i, y += lineHeight) {
            const double mid = y + lineHeight / 2;
            painter->setPen(QPen(lineColour(static_cast<int>(i)), 2.5));
            painter->drawLine(QPointF(area.left(), mid), QPointF(area.left() + 28, mid));
            painter->setPen(colour::text);
            painter->drawText(QRectF(area.left() + 38, y, area.width() - 38, lineHeight),
                              Qt::AlignLeft | Qt::AlignVCenter, m_names[i]);
        }
        painter->restore();
    }

private:
    QString m_title;
    std::vector<QString> m_names;
};

} // namespace

std::unique_ptr<QChart> buildStudyChart(const StudyPlotData &data, std::size_t figure, bool legend)
{
    std::unique_ptr<QChart> chart(newChart());
    chart->setMargins(QMargins(4, 4, 4, 4));
    UnitScale xs, ys;
    QAbstractAxis *x = parameterAxis(data, xs);
    QAbstractAxis *y = figureAxis(data, figure, ys);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    const bool xLog = qobject_cast<QLogValueAxis *>(x) != nullptr;
    const bool yLog = qobject_cast<QLogValueAxis *>(y) != nullptr;
    for (std::size_t l = 0; l < data.lines.size(); ++l) {
        const StudyLine &line = data.lines[l];
        const QColor colour = data.family ? lineColour(static_cast<int>(l)) : colour::current;
        const QString name = lineName(data, line);
        bool named = false;
        for (const QList<QPointF> &run : runsOf(line, figure, xs, ys, xLog, yLog)) {
            // A run of one point has no line to draw: it shows as a dot.
            QXYSeries *series = run.size() == 1 ? static_cast<QXYSeries *>(newScatter(run, QString(), colour, 6, true))
                                                : newLine(run, QString(), colour, 2);
            if (run.size() > 1 && line.x.size() <= markedPointsUpTo) {
                series->setPointsVisible(true);
                series->setMarkerSize(5);
            }
            if (!named && legend && !name.isEmpty()) {
                attach(chart.get(), newLine({}, name, colour, 2), x, y);
                named = true;
            }
            attach(chart.get(), series, x, y);
        }
    }
    chart->legend()->setVisible(legend && data.family.has_value());
    return chart;
}

std::unique_ptr<PlotFigure> buildStudyFigure(const StudyPlotData &data)
{
    auto figure = std::make_unique<PlotFigure>();
    for (std::size_t f = 0; f < model::figureFields.size(); ++f) {
        const int cell = static_cast<int>(f);
        figure->addChart(buildStudyChart(data, f, false).release(), cell / panelColumns, cell % panelColumns);
    }
    std::vector<QString> names;
    for (const StudyLine &line : data.lines)
        names.push_back(lineName(data, line));
    if (!data.family)
        names.clear();
    const int last = static_cast<int>(model::figureFields.size());
    figure->addPanel(new StudyLegend(data.title, std::move(names)), last / panelColumns, last % panelColumns);
    return figure;
}

QByteArray renderPng(const StudyPlotData &data, QSize size)
{
    return renderPng(*buildStudyFigure(data), size);
}

QByteArray renderSvg(const StudyPlotData &data, QSize size)
{
    return renderSvg(*buildStudyFigure(data), size);
}

} // namespace plot
