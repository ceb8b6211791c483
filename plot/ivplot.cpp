/*
 * Builds the I–V chart in two passes: the first finds one unit and one range for each axis from
 * all the layers, the second draws every layer with them. Points arrive in the model's sign and
 * are negated when scaled for drawing, while the figures are already delivered values and are used
 * as they are. The layers are collected in drawing order, but legend entries are attached before
 * them, so the legend has an order of its own. The labelled marks come last and are mapped through
 * the axes of a layer's series. The voltage factor stays on the chart as a property, which is how
 * a click is turned back into volts later.
 */
#include "plot/ivplot.h"

#include "plot/chartstyle.h"
#include "plot/markerlayer.h"
#include "plot/thinning.h"
#include "plot/wrappinglegend.h"
#include "plot/unitscale.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace plot {

namespace {

// Below zero the plot shows at most this share of the largest delivered current (or power):
// past open circuit the diode current grows exponentially and would flatten everything else.
constexpr double clipShare = 0.25;
// Room above the highest point for the labels of the marks.
constexpr double headroom = 1.1;

// The extent of a delivered quantity (current or power) of points: everything up to open circuit
// (V < 0, or V >= 0 while -I >= 0), and past it no further down than clipShare of the largest
// delivered value.
class ClippedSpan {
public:
    /// Takes in the quantity value of point p.
    void add(const model::CurvePoint &p, double value)
    {
        // Only points at V >= 0 that no longer deliver count as beyond open circuit. Points at V <
        // 0 are kept whole but don't raise m_top, so a large reverse current can't loosen the
        // clipping.
        if (p.V >= 0 && -p.I < 0)
            m_beyond.add(value);
        else if (p.V >= 0)
            addDelivered(value);
        else
            m_within.add(value);
    }
    /// Takes in a delivered value, such as a figure.
    void addDelivered(double value)
    {
        m_within.add(value);
        // The order of the arguments matters for NaN: std::max(m_top, NaN) returns its first
        // argument, so a NaN value leaves m_top as it was.
        m_top = std::max(m_top, value);
    }
    /// What the axis is to show, with room above for the labels.
    Extent span() const
    {
        // With a largest delivered value of 40 and values from -1 to -500 past open circuit, the
        // low end becomes max(-500, -0.25 * 40) = -10 and the high end 40 * 1.1 = 44.
        Extent s = m_within;
        // Zero is always in the span, so the zero line shows and the span is never empty, even
        // without points.
        s.add(0);
        if (!m_beyond.empty()) {
            s.add(m_beyond.high);
            s.add(m_top > 0 ? std::max(m_beyond.low, -clipShare * m_top) : m_beyond.low);
        }
        // Only a positive top gets headroom; multiplying a zero one would change nothing.
        if (s.high > 0)
            s.high *= headroom;
        return s;
    }

private:
    Extent m_within;
    Extent m_beyond;
    // Stays 0 while nothing is delivered, as in a dark curve; span() then has no measure to clip
    // by and shows the values past open circuit in full.
    double m_top = 0;
};

// Axis coordinates of the delivered current: V = 0.6, I = -0.035 with factors 1 and 1000 gives
// (0.6, 35). Points that aren't finite are dropped, so a line drawn through the result joins their
// neighbours directly.
QList<QPointF> scaled(const std::vector<model::CurvePoint> &points, double vFactor, double iFactor)
{
    QList<QPointF> out;
    out.reserve(static_cast<qsizetype>(points.size()));
    for (const model::CurvePoint &p : points) {
        if (std::isfinite(p.V) && std::isfinite(p.I))
            out.append(QPointF(p.V * vFactor, -p.I * iFactor));
    }
    return out;
}

// As scaled(), but for the delivered power: V = 0.5, I = -0.03 with factors 1 and 1000 gives (0.5,
// 15).
QList<QPointF> scaledPower(const std::vector<model::CurvePoint> &points, double vFactor, double pFactor)
{
    QList<QPointF> out;
    out.reserve(static_cast<qsizetype>(points.size()));
    for (const model::CurvePoint &p : points) {
        if (std::isfinite(p.V) && std::isfinite(p.I))
            out.append(QPointF(p.V * vFactor, -p.I * p.V * pFactor));
    }
    return out;
}

// Guards each use of *data.figures: without figures the && stops before the dereference, and an
// Isc or Pmax that is zero, negative or NaN turns the marks off too.
bool marksFigures(const IvPlotData &data)
{
    return data.figures && data.figures->Isc > 0 && data.figures->Pmax > 0;
}

// The ranges are in scaled units, already multiplied by the factors beside them. The power range
// keeps its defaults when no power axis is shown.
struct Scales {
    UnitScale v, i, p;
    AxisRange x, current, power;
};

// Takes in all layers before choosing any unit, so that the curves share one scale and stay
// comparable.
Scales scalesFor(const IvPlotData &data)
{
    Extent voltage;
    ClippedSpan current, power;
    auto addCurrents = [&](const std::vector<model::CurvePoint> &points) {
        for (const model::CurvePoint &p : points) {
            voltage.add(p.V);
            current.add(p, -p.I);
        }
    };
    addCurrents(data.curve);
    for (const ReferenceCurve &reference : data.references)
        addCurrents(reference.points);
    addCurrents(data.gridSearchPoints);
    addCurrents(data.measuredPoints);
    addCurrents(data.fittedCurve);
    for (const PointGroup &group : data.groups) {
        addCurrents(group.points);
        addCurrents(group.line);
    }
    // Only the cell's own curve has a power line, so the other layers don't stretch the power
    // axis.
    for (const model::CurvePoint &p : data.curve)
        power.add(p, -p.I * p.V);
    // The marks sit at V = 0 and V = Voc, which the curve's points need not reach, so both are
    // added to the voltage range. Isc and Pmax also raise the top that clipping is measured by.
    if (marksFigures(data)) {
        voltage.add(0);
        voltage.add(data.figures->Voc);
        current.addDelivered(data.figures->Isc);
        power.addDelivered(data.figures->Pmax);
    }
    // Without any finite voltage the extent is still infinite at both ends and can't be scaled.
    if (voltage.empty())
        voltage = {0, 1};

    Scales s;
    const Extent i = current.span();
    const Extent p = power.span();
    // The larger magnitude of the two ends decides the unit, so a mostly negative range gets a
    // fitting one too.
    s.v = unitScaleFor(std::max(std::abs(voltage.low), std::abs(voltage.high)));
    s.i = unitScaleFor(std::max(std::abs(i.low), std::abs(i.high)));
    s.p = unitScaleFor(std::max(std::abs(p.low), std::abs(p.high)));
    // Room for the whole marker of a point at either end.
    Extent dots;
    for (const auto *points : {&data.gridSearchPoints, &data.measuredPoints}) {
        for (const model::CurvePoint &p : *points)
            dots.add(p.V);
    }
    for (const PointGroup &group : data.groups)
        for (const model::CurvePoint &p : group.points)
            dots.add(p.V);
    // Only widens: with voltage and dots both spanning 0 to 0.7, the room is 0.014 and the range
    // becomes -0.014 to 0.714; dots well inside the range change nothing.
    leaveDotRoom(voltage, dots);
    s.x = tightRange(voltage.low * s.v.factor, voltage.high * s.v.factor);
    // Must stay the same condition as showPower in buildIvChart, or the power axis would be drawn
    // with a range never computed.
    if (data.showPower && !data.curve.empty()) {
        std::tie(s.current, s.power) =
            zeroAlignedRanges(i.low * s.i.factor, i.high * s.i.factor, p.low * s.p.factor, p.high * s.p.factor);
    } else {
        s.current = niceRange(i.low * s.i.factor, i.high * s.i.factor);
    }
    return s;
}

// A thin line through the origin along one axis, long enough to stay across any zoom.
QLineSeries *zeroLine(const AxisRange &along, bool horizontal)
{
    // A range of 0 to 0.7 gives a reach of 700, so the line runs from -700 to 700.7.
    const double reach = 1000 * (along.max - along.min);
    const QPointF from = horizontal ? QPointF(along.min - reach, 0) : QPointF(0, along.min - reach);
    const QPointF to = horizontal ? QPointF(along.max + reach, 0) : QPointF(0, along.max + reach);
    return newLine({from, to}, QString(), colour::zeroLine, 1);
}

// Call only when marksFigures() holds, since the figures are dereferenced unchecked. Labels choose
// their places in the order added, so Voc and Isc pick before the maximum power point.
void addMarks(MarkerLayer *layer, const IvPlotData &data, const Scales &s, QXYSeries *currentSeries,
              QXYSeries *powerSeries)
{
    const model::ExactFigures &f = *data.figures;
    const QString volt = QStringLiteral("V"), ampere = QStringLiteral("A"), watt = QStringLiteral("W");
    layer->addMark({QPointF(f.Voc * s.v.factor, 0), currentSeries,
                    QStringLiteral("Voc ") + quantityText(f.Voc, s.v, volt), colour::marker});
    layer->addMark({QPointF(0, f.Isc * s.i.factor), currentSeries,
                    QStringLiteral("Isc ") + quantityText(f.Isc, s.i, ampere), colour::marker});
    const QString mpp = QStringLiteral("MPP ") + quantityText(f.Vmp, s.v, volt) + QStringLiteral(", ") +
                        quantityText(f.Imp, s.i, ampere);
    const QString note = data.maximumNote.isEmpty() ? QString() : QStringLiteral("\n") + data.maximumNote;
    // With a power axis the maximum is marked on both curves, each with its own label; without
    // one, a single mark on the current curve carries both texts.
    if (powerSeries) {
        layer->addMark({QPointF(f.Vmp * s.v.factor, f.Imp * s.i.factor), currentSeries, mpp, colour::marker});
        layer->addMark({QPointF(f.Vmp * s.v.factor, f.Pmax * s.p.factor), powerSeries,
                        QStringLiteral("Pmax ") + quantityText(f.Pmax, s.p, watt) + note, colour::power.darker(120)});
    } else {
        layer->addMark({QPointF(f.Vmp * s.v.factor, f.Imp * s.i.factor), currentSeries,
                        mpp + QStringLiteral("\nPmax ") + quantityText(f.Pmax, s.p, watt) + note, colour::marker});
    }
    // These are curve points in the model's sign, so their current is negated here, unlike f.Imp
    // above.
    for (const model::CurvePoint &m : data.otherMaxima) {
        layer->addMark({QPointF(m.V * s.v.factor, -m.I * s.i.factor), currentSeries, QString(), colour::marker});
        if (powerSeries)
            layer->addMark({QPointF(m.V * s.v.factor, -m.I * m.V * s.p.factor), powerSeries, QString(),
                            colour::power.darker(120)});
    }
}

// The voltage axis' factor, kept on the chart for mapping a click back to volts.
constexpr const char *voltFactorProperty = "mirelkaVoltFactor";

} // namespace

std::unique_ptr<QChart> buildIvChart(const IvPlotData &data)
{
    const Scales s = scalesFor(data);
    std::unique_ptr<QChart> chart(newChart());
    if (!data.title.isEmpty())
        chart->setTitle(data.title);

    auto *x = newValueAxis(s.x, axisTitle(QStringLiteral("V"), s.v, QStringLiteral("V")));
    auto *current =
        newValueAxis(s.current, axisTitle(QStringLiteral("I"), s.i, QStringLiteral("A")), colour::current.darker(110));
    // The axes go in before any series, because Qt attaches a series only to axes its chart
    // already holds.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(current, Qt::AlignLeft);
    QValueAxis *power = nullptr;
    const bool showPower = data.showPower && !data.curve.empty();
    if (showPower) {
        power =
            newValueAxis(s.power, axisTitle(QStringLiteral("P"), s.p, QStringLiteral("W")), colour::power.darker(110));
        // zeroAlignedRanges() gives both axes the same number of intervals, so the current axis'
        // grid lines fit the power ticks as well.
        power->setGridLineVisible(false);
        chart->addAxis(power, Qt::AlignRight);
    }

    auto line = [&](const std::vector<model::CurvePoint> &points, const QString &name, const QColor &c, double width) {
        return newLine(thinLine(scaled(points, s.v.factor, s.i.factor), s.x), name, c, width);
    };
    auto dots = [&](const std::vector<model::CurvePoint> &points, const QString &name, const QColor &c, double size,
                    bool filled) {
        return newScatter(thinScatter(scaled(points, s.v.factor, s.i.factor), s.x, s.current), name, c, size, filled);
    };

    // Drawn bottom to top: kept curves, power, the cell's curve, then the points and the fit.
    struct Layer {
        QXYSeries *series;
        QValueAxis *y;
    };
    // The order of this vector is the drawing order; each series carries its own y axis because
    // the power line uses the right one.
    std::vector<Layer> layers;
    for (std::size_t r = 0; r < data.references.size(); ++r) {
        const ReferenceCurve &reference = data.references[r];
        layers.push_back({line(reference.points, reference.name, referenceColour(static_cast<int>(r)), 1.6), current});
    }
    // Stays null without a power axis; the legend and addMarks() rely on that.
    QXYSeries *powerSeries = nullptr;
    if (showPower) {
        powerSeries =
            newLine(thinLine(scaledPower(data.curve, s.v.factor, s.p.factor), s.x), data.names.power, colour::power, 2);
        layers.push_back({powerSeries, power});
    }
    // The curve's series exists even when empty: the marks map through its axes.
    QXYSeries *currentSeries = line(data.curve, data.names.curve, colour::current, 2.2);
    layers.push_back({currentSeries, current});
    if (!data.gridSearchPoints.empty()) {
        QColor gridSearch = colour::gridSearch;
        gridSearch.setAlpha(190);
        layers.push_back({dots(data.gridSearchPoints, data.names.gridSearch, gridSearch, 5, true), current});
    }
    // Each group's device line under all the groups' points.
    for (const PointGroup &group : data.groups)
        if (!group.line.empty())
            layers.push_back({line(group.line, QString(), group.colour, 1.2), current});
    for (const PointGroup &group : data.groups) {
        QScatterSeries *points = dots(group.points, group.name, group.colour, 7, false);
        setShape(points, group.shape);
        layers.push_back({points, current});
    }
    if (!data.measuredPoints.empty())
        layers.push_back({dots(data.measuredPoints, data.names.measured, colour::measured, 8, false), current});
    if (!data.fittedCurve.empty()) {
        QXYSeries *fitted = line(data.fittedCurve, data.names.fitted, colour::measured.darker(130), 1.8);
        // pen() returns a copy, so the dashed style takes effect only once it is set back.
        QPen pen = fitted->pen();
        pen.setStyle(Qt::DashLine);
        fitted->setPen(pen);
        layers.push_back({fitted, current});
    }

    // The legend lists the cell's curve and its power first.
    std::vector<QXYSeries *> legend;
    if (!data.curve.empty())
        legend.push_back(currentSeries);
    if (powerSeries)
        legend.push_back(powerSeries);
    // The rest follow in drawing order. Series without a name, such as the groups' device lines,
    // get no entry.
    for (const Layer &layer : layers) {
        if (layer.series != currentSeries && layer.series != powerSeries && !layer.series->name().isEmpty())
            legend.push_back(layer.series);
    }
    for (QXYSeries *series : legend)
        attach(chart.get(), legendEntry(series), x, current);
    // Key series hold no points and exist only for their legend entries. The cast gives both
    // branches of the conditional one type.
    for (const KeyEntry &entry : data.key) {
        QXYSeries *key = entry.shape ? static_cast<QXYSeries *>(newScatter({}, entry.name, entry.colour, 7, false))
                                     : newLine({}, entry.name, entry.colour, 2);
        if (entry.shape)
            setShape(static_cast<QScatterSeries *>(key), *entry.shape);
        attach(chart.get(), key, x, current);
    }
    // Five named groups and two key entries make 7, enough to move the legend to the right.
    if (!data.groups.empty() && legend.size() + data.key.size() >= legendBesideFrom)
        chart->legend()->setAlignment(Qt::AlignRight);
    // Groups and keys tell their points apart by shape as well as colour: the legend shows both.
    if (!data.groups.empty() || !data.key.empty())
        chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);

    // Attached ahead of the layers so that the curves are drawn over the zero lines.
    attach(chart.get(), zeroLine(s.x, true), x, current);
    attach(chart.get(), zeroLine(s.current, false), x, current);
    auto *marks = new MarkerLayer(chart.get());
    for (const Layer &layer : layers) {
        attach(chart.get(), layer.series, x, layer.y);
        hideFromLegend(chart.get(), layer.series);
        // Labels avoid lines only; for scatter series the cast gives null.
        if (qobject_cast<QLineSeries *>(layer.series))
            marks->avoid(layer.series);
    }
    if (marksFigures(data))
        addMarks(marks, data, s, currentSeries, powerSeries);
    // Added last, so its label takes what room the figures' labels leave. It uses currentSeries,
    // which exists even when the curve is empty.
    if (data.operatingPoint)
        marks->addMark({QPointF(data.operatingPoint->V * s.v.factor, -data.operatingPoint->I * s.i.factor),
                        currentSeries, data.operatingLabel, QColor(0xd0, 0x20, 0x20)});
    chart->setProperty(voltFactorProperty, s.v.factor);
    new WrappingLegend(chart.get());
    return chart;
}

// Any series serves for the mapping, since all share the one voltage axis and only x is read. With
// a factor of 1000, an axis value of 650 returns 0.65 V.
std::optional<double> ivVoltageAt(QChart &chart, QPointF scenePoint)
{
    const QVariant factor = chart.property(voltFactorProperty);
    const QPointF point = chart.mapFromScene(scenePoint);
    // The property is invalid on a chart that buildIvChart() didn't make, and front() needs at
    // least one series.
    if (!factor.isValid() || chart.series().isEmpty() || !chart.plotArea().contains(point))
        return std::nullopt;
    return chart.mapToValue(point, chart.series().front()).x() / factor.toDouble();
}

std::unique_ptr<PlotFigure> buildIvFigure(const IvPlotData &data)
{
    auto figure = std::make_unique<PlotFigure>();
    // release() ends the unique_ptr's ownership, leaving the chart to the figure.
    figure->addChart(buildIvChart(data).release(), 0, 0);
    return figure;
}

QByteArray renderPng(const IvPlotData &data, QSize size)
{
    // Calls the overload for a PlotFigure, not itself; the temporary figure lives until the bytes
    // are returned.
    return renderPng(*buildIvFigure(data), size);
}

QByteArray renderSvg(const IvPlotData &data, QSize size)
{
    return renderSvg(*buildIvFigure(data), size);
}

} // namespace plot
