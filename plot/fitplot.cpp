/*
 * Builds the picture of a fit: a curve panel on top and a residual panel beneath it, either
 * linear, through buildIvChart, or with |I| on a logarithmic axis, through buildDarkChart. The
 * upper chart is made first, because the residual chart copies its voltage axis and then follows
 * its range. Groups are runs of consecutive points given by their counts, so the order of the
 * points ties each to its colour and shape. Charts are held by unique_ptr until a PlotFigure takes
 * them over with release.
 */
#include "plot/fitplot.h"

#include "plot/chartstyle.h"
#include "plot/thinning.h"
#include "plot/unitscale.h"
#include "plot/wrappinglegend.h"

#include <QChart>
#include <QLegend>
#include <QPointer>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace plot {

namespace {

constexpr int curveRowShare = 5; // the curve panel's height to the residual panel's (2)
constexpr int residualRowShare = 2;
constexpr double residualRoom = 1.08;

QValueAxis *bottomAxis(const QChart &chart)
{
    for (QAbstractAxis *axis : chart.axes(Qt::Horizontal)) {
        if (auto *value = qobject_cast<QValueAxis *>(axis))
            return value;
    }
    return nullptr;
}

// A voltage axis like model, following model's range.
QValueAxis *followingAxis(QValueAxis *model)
{
    // Only the range stays tied to the model; ticks, labels, fonts and title are copied once.
    // Whether the title is visible is not copied, so this axis keeps its title when the curve
    // panel's is hidden.
    auto *axis = new QValueAxis;
    axis->setRange(model->min(), model->max());
    axis->setTickType(model->tickType());
    axis->setTickAnchor(model->tickAnchor());
    axis->setTickInterval(model->tickInterval());
    axis->setLabelFormat(model->labelFormat());
    axis->setTitleText(model->titleText());
    axis->setTitleFont(model->titleFont());
    axis->setTitleBrush(model->titleBrush());
    axis->setLabelsFont(model->labelsFont());
    axis->setLabelsColor(model->labelsColor());
    axis->setGridLineColor(model->gridLineColor());
    axis->setLinePenColor(model->linePenColor());
    // With axis as the context object, the connection ends when either axis is destroyed, so the
    // lambda never touches a deleted axis.
    QObject::connect(model, &QValueAxis::rangeChanged, axis,
                     [axis](double min, double max) { axis->setRange(min, max); });
    return axis;
}

} // namespace

// Gives one value for each point, in the points' order and with none left out, because
// buildResidualChart reads both lists by the same index.
std::vector<double> residualValues(const std::vector<FitPoint> &points, ResidualScale scale)
{
    std::vector<double> values;
    values.reserve(points.size());
    // Here the residual is fitted minus measured: a measured 1.00 A with a fitted 1.02 A gives
    // +0.02 A.
    if (scale == ResidualScale::Current) {
        for (const FitPoint &p : points)
            values.push_back(-(p.I - p.Ifit));
        return values;
    }
    // The dark fit's own comparison, with its floor from the same measured currents: points
    // near 0 A turn smoothly into a difference of currents over the floor, never a division by 0.
    double largest = 0;
    for (const FitPoint &p : points)
        if (std::isfinite(p.I))
            largest = std::max(largest, std::abs(p.I));
    const fit::ResidualForm form = fit::ResidualForm::dark(largest);
    for (const FitPoint &p : points)
        values.push_back(100 * form.residual(p.Ifit, p.I));
    return values;
}

std::unique_ptr<QChart> buildResidualChart(const std::vector<FitPoint> &points, const QChart &above,
                                           ResidualScale scale, const std::vector<FitGroup> &groups)
{
    std::unique_ptr<QChart> chart(newChart());
    chart->legend()->hide();
    QValueAxis *model = bottomAxis(above);
    QValueAxis *x = model ? followingAxis(model) : newValueAxis({}, QStringLiteral("V"));
    // The voltages are shown as the curve panel shows them; its axis title names their unit.
    const double vFactor = model ? unitScaleFor(std::max(std::abs(model->min()), std::abs(model->max()))).factor : 1;

    const std::vector<double> values = residualValues(points, scale);
    Extent spread;
    for (const double value : values)
        spread.add(std::abs(value));
    const double largest = spread.empty() ? 0 : spread.high;
    const bool current = scale == ResidualScale::Current;
    // Currents take a metric prefix; a share stays in per cent.
    const UnitScale unit = current ? unitScaleFor(largest) : UnitScale{};
    // Room for the whole marker of the largest residual.
    const AxisRange range = symmetricRange(largest * unit.factor * residualRoom);
    auto *y = newValueAxis(range,
                           current ? axisTitle(QStringLiteral("ΔI"), unit, QStringLiteral("A"))
                                   : axisTitle(QStringLiteral("ΔI/|I|"), unit, QStringLiteral("%")),
                           colour::measured.darker(120));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);

    AxisRange xRange{x->min(), x->max(), (x->max() - x->min()) / 5};
    const auto residualsOf = [&](std::size_t first, std::size_t end) {
        QList<QPointF> residuals;
        residuals.reserve(static_cast<qsizetype>(end - first));
        for (std::size_t k = first; k < end; ++k) {
            if (std::isfinite(points[k].V) && std::isfinite(values[k]))
                residuals.append(QPointF(points[k].V * vFactor, values[k] * unit.factor));
        }
        return thinScatter(residuals, xRange, range);
    };
    // The zero line runs a thousand axis widths past both ends, so it still crosses the panel when
    // the range follows a pan or zoom above: for 0 to 0.6 it goes from -600 to 600.6.
    const double reach = 1000 * (x->max() - x->min());
    attach(chart.get(),
           newLine({QPointF(x->min() - reach, 0), QPointF(x->max() + reach, 0)}, QString(), colour::zeroLine, 1), x, y);
    if (groups.empty()) {
        attach(chart.get(), newScatter(residualsOf(0, points.size()), QString(), colour::measured, 6, true), x, y);
        return chart;
    }
    std::size_t first = 0;
    for (const FitGroup &group : groups) {
        // Counts may add up to more than the points: with 10 points and counts 4 and 8 the groups
        // take 0 to 3 and 4 to 9. Points after the last group are not drawn.
        const std::size_t end = std::min(points.size(), first + group.count);
        QScatterSeries *dots = newScatter(residualsOf(first, end), QString(), group.colour, 6, true);
        setShape(dots, group.shape);
        attach(chart.get(), dots, x, y);
        first = end;
    }
    return chart;
}

std::unique_ptr<QChart> buildDarkChart(const FitPlotData &data)
{
    std::unique_ptr<QChart> chart(newChart());
    if (!data.title.isEmpty())
        chart->setTitle(data.title);
    // Currents below a billionth of the largest carry no logarithm worth showing (the dark fit's
    // own floor): a point at 0 V of 1e-44 A would squeeze every decade that matters into a line.
    double largest = 0;
    for (const FitPoint &p : data.measured)
        if (std::isfinite(p.I))
            largest = std::max(largest, std::abs(p.I));
    for (const model::CurvePoint &p : data.fittedCurve)
        if (std::isfinite(p.I))
            largest = std::max(largest, std::abs(p.I));
    for (const ReferenceCurve &reference : data.references)
        for (const model::CurvePoint &p : reference.points)
            if (std::isfinite(p.I))
                largest = std::max(largest, std::abs(p.I));
    const double floor = largest * darkCurrentFloor;
    // The test for 0 is needed beside the floor: when all currents are 0 the floor is 0 too, and 0
    // would pass it and reach the logarithmic axis.
    const auto shown = [floor](double I) { return std::isfinite(I) && I != 0 && std::abs(I) >= floor; };
    Extent voltage, current, dots;
    for (const FitPoint &p : data.measured) {
        dots.add(p.V);
        if (shown(p.I))
            current.add(std::abs(p.I));
    }
    voltage = dots;
    for (const model::CurvePoint &p : data.fittedCurve) {
        voltage.add(p.V);
        if (shown(p.I))
            current.add(std::abs(p.I));
    }
    for (const ReferenceCurve &reference : data.references)
        for (const model::CurvePoint &p : reference.points) {
            voltage.add(p.V);
            if (shown(p.I))
                current.add(std::abs(p.I));
        }
    leaveDotRoom(voltage, dots);
    // With no data the axes still need a range: 0 will do for the voltage, but the current takes
    // 1, since a logarithm has no place for 0.
    if (voltage.empty())
        voltage.add(0);
    if (current.empty())
        current.add(1);
    // The residual panel below shows its voltages with the prefix this axis takes.
    const UnitScale v = unitScaleFor(std::max(std::abs(voltage.low), std::abs(voltage.high)));
    auto *x = newValueAxis(tightRange(voltage.low * v.factor, voltage.high * v.factor),
                           axisTitle(QStringLiteral("V"), v, QStringLiteral("V")));
    auto *y =
        newLogAxis(decadeRange(current.low, current.high), axisTitle(QStringLiteral("|I|"), {}, QStringLiteral("A")));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    QList<QPointF> measured, fitted;
    // The axis shows magnitudes, so negative currents are drawn at |I|: -2e-6 A lies at 2e-6.
    // Points that fail the test are left out, and in the curves the line then joins the neighbours
    // on either side of the gap.
    for (const FitPoint &p : data.measured)
        if (shown(p.I))
            measured.append(QPointF(p.V * v.factor, std::abs(p.I)));
    for (const model::CurvePoint &p : data.fittedCurve)
        if (shown(p.I))
            fitted.append(QPointF(p.V * v.factor, std::abs(p.I)));
    // Kept curves first, under the current one.
    for (std::size_t r = 0; r < data.references.size(); ++r) {
        QList<QPointF> kept;
        for (const model::CurvePoint &p : data.references[r].points)
            if (shown(p.I))
                kept.append(QPointF(p.V * v.factor, std::abs(p.I)));
        attach(chart.get(), newLine(kept, data.references[r].name, referenceColour(static_cast<int>(r)), 1.6), x, y);
    }
    attach(chart.get(), newLine(fitted, data.names.curve, colour::fitted, 2), x, y);
    attach(chart.get(), newScatter(measured, data.names.measured, colour::measured, 6, true), x, y);
    new WrappingLegend(chart.get());
    return chart;
}

std::unique_ptr<PlotFigure> buildFitFigure(const FitPlotData &data)
{
    if (data.logarithmic) {
        std::unique_ptr<QChart> top = buildDarkChart(data);
        std::unique_ptr<QChart> bottom = buildResidualChart(data.measured, *top, ResidualScale::Logarithmic);
        bottomAxis(*top)->setTitleVisible(false);
        auto figure = std::make_unique<PlotFigure>();
        figure->addChart(top.release(), 0, 0);
        figure->addChart(bottom.release(), 1, 0);
        figure->setRowStretch(0, curveRowShare);
        figure->setRowStretch(1, residualRowShare);
        return figure;
    }
    IvPlotData curve;
    curve.curve = data.fittedCurve;
    curve.figures = data.figures;
    curve.showPower = false;
    curve.title = data.title;
    curve.names = data.names;
    curve.references = data.references;
    curve.key = data.key;
    if (data.groups.empty()) {
        for (const FitPoint &p : data.measured)
            curve.measuredPoints.push_back({p.V, p.I});
    }
    std::size_t first = 0;
    for (const FitGroup &group : data.groups) {
        PointGroup g{group.name, {}, group.line, group.colour, group.shape};
        // The bound is clamped to the points there are; once first has passed their end, the
        // remaining groups come out empty but keep their name and style.
        for (std::size_t k = first; k < std::min(data.measured.size(), first + group.count); ++k)
            g.points.push_back({data.measured[k].V, data.measured[k].I});
        first += group.count;
        curve.groups.push_back(std::move(g));
    }
    auto figure = std::make_unique<PlotFigure>();
    figure->addChart(buildIvChart(curve).release(), 0, 0);
    addResidualPanel(*figure, data.measured, ResidualScale::Current, data.groups);
    return figure;
}

// Gives each pair of irradiance and temperature its look, in the order of conditions, with the
// count left at 0 for the caller to set. Up to colourEachUpTo pairs each get a colour and a name
// of their own, and the key stays empty. Beyond that, colour stands for irradiance and shape for
// temperature, the groups go unnamed and the key explains both.
std::pair<std::vector<FitGroup>, std::vector<KeyEntry>> conditionsGroups(
    const std::vector<std::pair<double, double>> &conditions)
{
    const auto text = [](double x) { return QString::number(x, 'g', 8); };
    const auto irradiance = [&](double G) { return text(G) + QStringLiteral(" W/m²"); };
    const auto temperature = [&](double T) { return text(T) + QStringLiteral(" K"); };
    std::vector<FitGroup> groups;
    std::vector<KeyEntry> key;
    if (conditions.size() <= colourEachUpTo) {
        for (std::size_t k = 0; k < conditions.size(); ++k)
            groups.push_back({irradiance(conditions[k].first) + QStringLiteral(", ") + temperature(conditions[k].second),
                              0,
                              {},
                              lineColour(static_cast<int>(k)),
                              MarkerShape::Circle});
        return {groups, key};
    }
    std::vector<double> Gs, Ts;
    for (const auto &[G, T] : conditions) {
        Gs.push_back(G);
        Ts.push_back(T);
    }
    // Sorting first is what lets unique drop the duplicates and lower_bound find a rank:
    // irradiances 1000, 200, 800, 200 become 200, 800, 1000, so 800 has rank 1 and takes
    // lineColour(1). Values count as equal only when exactly so.
    for (std::vector<double> *values : {&Gs, &Ts}) {
        std::sort(values->begin(), values->end());
        values->erase(std::unique(values->begin(), values->end()), values->end());
    }
    // Star must stay the last enumerator for this to count the shapes. With six, the seventh
    // temperature gets the circle again.
    constexpr int shapes = static_cast<int>(MarkerShape::Star) + 1;
    const auto rank = [](const std::vector<double> &values, double x) {
        return static_cast<int>(std::lower_bound(values.begin(), values.end(), x) - values.begin());
    };
    for (const auto &[G, T] : conditions)
        groups.push_back({QString(), 0, {}, lineColour(rank(Gs, G)), static_cast<MarkerShape>(rank(Ts, T) % shapes)});
    for (const double G : Gs)
        key.push_back({irradiance(G), lineColour(rank(Gs, G)), std::nullopt});
    for (const double T : Ts)
        key.push_back({temperature(T), colour::zeroLine.darker(140), static_cast<MarkerShape>(rank(Ts, T) % shapes)});
    return {groups, key};
}

void addResidualPanel(PlotFigure &figure, const std::vector<FitPoint> &points, ResidualScale scale,
                      const std::vector<FitGroup> &groups)
{
    // figure must already hold the curve chart as its first, with its ranges set, since the new
    // voltage axis is copied from it.
    QChart &top = *figure.charts().front();
    figure.addChart(buildResidualChart(points, top, scale, groups).release(), 1, 0);
    // The residual panel's axis names the shared voltage.
    if (QValueAxis *voltage = bottomAxis(top))
        voltage->setTitleVisible(false);
    figure.setRowStretch(0, curveRowShare);
    figure.setRowStretch(1, residualRowShare);
}

// Keeps two plot areas flush at left and right however wide their axis labels are. Nothing moves
// at the call itself; align runs when either chart's plot area changes. The margins at the call
// are kept as the base, so call it once for a pair. Positions are each chart's own, so the charts
// should share their left edge and width.
void alignUnder(QChart &below, QChart &above)
{
    // Each chart's space for its side axes, then the innermost natural edges of the two; the
    // charts' own margins are where they started. Margins are set only on a change: new margins
    // lay a chart out again, which calls this again.
    struct Side {
        // above may be deleted while below lives on and still triggers align; the QPointer is then
        // null and align returns.
        QPointer<QChart> chart;
        QMargins own;
    };
    const auto charts = std::make_shared<std::array<Side, 2>>(
        std::array<Side, 2>{{{&above, above.margins()}, {&below, below.margins()}}});
    const auto align = [charts] {
        double left = -std::numeric_limits<double>::infinity(), right = std::numeric_limits<double>::infinity();
        std::array<std::pair<double, double>, 2> axes;
        for (std::size_t k = 0; k < charts->size(); ++k) {
            const Side &side = (*charts)[k];
            if (!side.chart || side.chart->plotArea().isEmpty())
                return;
            const QRectF area = side.chart->plotArea();
            const QMargins margins = side.chart->margins();
            // What the axes take beside the plot area, without the margin. Say both own margins
            // are 6 and the left labels need 40 above and 52 below: left becomes 58, and the new
            // margins 18 and 6 put both plot areas at 58.
            axes[k] = {area.left() - margins.left(), side.chart->size().width() - area.right() - margins.right()};
            // Starting from own instead of the present margins lets the edge move back out when
            // labels get narrower; otherwise earlier widening would stay in.
            left = std::max(left, side.own.left() + axes[k].first);
            right = std::min(right, side.chart->size().width() - side.own.right() - axes[k].second);
        }
        for (std::size_t k = 0; k < charts->size(); ++k) {
            QChart &chart = *(*charts)[k].chart;
            QMargins margins = chart.margins();
            const int newLeft = std::max(0, qRound(left - axes[k].first));
            const int newRight = std::max(0, qRound(chart.size().width() - right - axes[k].second));
            if (newLeft != margins.left() || newRight != margins.right()) {
                margins.setLeft(newLeft);
                margins.setRight(newRight);
                chart.setMargins(margins);
            }
        }
    };
    QObject::connect(&above, &QChart::plotAreaChanged, &below, align);
    QObject::connect(&below, &QChart::plotAreaChanged, &below, align);
}

QByteArray renderPng(const FitPlotData &data, QSize size)
{
    // The temporary figure lives until the call returns, so the bytes are complete before its
    // charts are deleted.
    return renderPng(*buildFitFigure(data), size);
}

QByteArray renderSvg(const FitPlotData &data, QSize size)
{
    return renderSvg(*buildFitFigure(data), size);
}

} // namespace plot
