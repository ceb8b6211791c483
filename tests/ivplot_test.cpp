// The I–V plot built from plain data: its axes hold the data on round numbers, and the figures
// are marked where they belong, with readable labels.

#include "plot/chartstyle.h"
#include "plot/clipping.h"
#include "plot/fitplot.h"
#include "plot/ivplot.h"
#include "plot/markerlayer.h"
#include "plot/plotfigure.h"
#include "plot/wrappinglegend.h"
#include "plotsamples.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QLogValueAxis>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <tuple>

namespace {

QValueAxis *axisAt(const QChart &chart, Qt::Alignment alignment)
{
    for (QAbstractAxis *axis : chart.axes()) {
        if (axis->alignment() == alignment)
            return qobject_cast<QValueAxis *>(axis);
    }
    return nullptr;
}

plot::MarkerLayer *marksOf(const QChart &chart)
{
    for (QGraphicsItem *item : chart.childItems()) {
        if (auto *layer = dynamic_cast<plot::MarkerLayer *>(item))
            return layer;
    }
    return nullptr;
}

QStringList legendNames(const QChart &chart)
{
    QStringList names;
    for (const plot::LegendEntry &entry : plot::wrappingLegendOf(chart)->entries())
        names << entry.name;
    return names;
}

class IvPlot : public testing::Test {
protected:
    // Lays the data's chart out at the plot's default size; the figure owns it.
    QChart &laidOut(const plot::IvPlotData &data)
    {
        m_figure = plot::buildIvFigure(data);
        m_figure->layout(plot::ivPlotSize);
        return *m_figure->charts().front();
    }

    plotsamples::IdealCell m_cell; // a 0.5 cm^2 cell of 5 mA, like the program's default cell
    std::unique_ptr<plot::PlotFigure> m_figure;
};

TEST_F(IvPlot, AxesHoldTheDeliveredCurveOnRoundNumbersWithUnits)
{
    plot::IvPlotData data;
    data.curve = m_cell.curve(-0.2, 0.001, 1001);
    data.figures = m_cell.figures();
    QChart &chart = laidOut(data);

    QValueAxis *v = axisAt(chart, Qt::AlignBottom);
    QValueAxis *i = axisAt(chart, Qt::AlignLeft);
    QValueAxis *p = axisAt(chart, Qt::AlignRight);
    ASSERT_TRUE(v && i && p);
    EXPECT_EQ(v->titleText(), QStringLiteral("V [V]"));
    EXPECT_EQ(i->titleText(), QStringLiteral("I [mA]"));
    EXPECT_EQ(p->titleText(), QStringLiteral("P [mW]"));
    // The swept voltages set the voltage axis.
    EXPECT_NEAR(v->min(), -0.2, 1e-9);
    EXPECT_NEAR(v->max(), 0.8, 1e-9);
    // The delivered current (positive up to Voc) fits below the top, with room for labels.
    EXPECT_GE(i->max(), 5.0 * 1.05);
    EXPECT_LE(i->max(), 10.0);
    EXPECT_LT(i->min(), 0.0);
    // Past Voc the current plunges to -1.3 A at 0.8 V: the axis shows only its beginning.
    EXPECT_GE(i->min(), -0.5 * 5.0);
    // The power axis holds Pmax, and both axes have their zero on the same tick.
    EXPECT_GE(p->max(), data.figures->Pmax * 1e3);
    EXPECT_DOUBLE_EQ(-i->min() / (i->max() - i->min()), -p->min() / (p->max() - p->min()));
    EXPECT_EQ(legendNames(chart), (QStringList{"I–V", "P–V"}));

    // The plotted current is the delivered one, in mA.
    for (QAbstractSeries *series : chart.series()) {
        auto *line = qobject_cast<QLineSeries *>(series);
        if (line && line->name() == QStringLiteral("I–V") && line->count() > 0) {
            EXPECT_DOUBLE_EQ(line->at(200).y(), -m_cell.current(0.0) * 1e3);
            return;
        }
    }
    ADD_FAILURE() << "no I–V series with points";
}

TEST_F(IvPlot, MarksTheFiguresWithLabelsInsideThePlotAreaAndApart)
{
    plot::IvPlotData data;
    data.curve = m_cell.curve(-0.2, 0.001, 1001);
    data.figures = m_cell.figures(); // Voc 0.656006 V, Isc 5 mA, Vmp 0.5748 V, Pmax 2.75 mW
    QChart &chart = laidOut(data);
    const plot::MarkerLayer *marks = marksOf(chart);
    ASSERT_TRUE(marks);
    QStringList labels;
    for (const plot::Mark &mark : marks->marks())
        labels << mark.label;
    EXPECT_EQ(labels, (QStringList{"Voc 0.656 V", "Isc 5.00 mA", "MPP 0.575 V, 4.78 mA", "Pmax 2.75 mW"}));

    // Each mark sits on the drawn curve: Voc where the current crosses zero, the maximum power
    // point on both curves.
    const QRectF area = chart.plotArea();
    const std::vector<QRectF> boxes = marks->labelBoxes();
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        const plot::Mark &mark = marks->marks()[a];
        const QPointF at = chart.mapToPosition(mark.value, mark.series);
        EXPECT_TRUE(area.contains(at)) << labels[int(a)].toStdString();
        EXPECT_TRUE(area.contains(boxes[a])) << labels[int(a)].toStdString();
        EXPECT_LT(QLineF(at, boxes[a].center()).length(), 150) << "a label stays beside its mark";
        for (std::size_t b = 0; b < a; ++b)
            EXPECT_FALSE(boxes[a].intersects(boxes[b])) << labels[int(a)].toStdString();
    }
    EXPECT_NEAR(marks->marks()[0].value.x(), 0.656006, 1e-6);
    EXPECT_DOUBLE_EQ(marks->marks()[0].value.y(), 0);
    EXPECT_NEAR(marks->marks()[3].value.y(), data.figures->Pmax * 1e3, 1e-12);
}

TEST_F(IvPlot, NoCurvePassesThroughALabel)
{
    // The program's default cell, and a 25.52 cm^2 cell whose power peak stands close above
    // its maximum power point.
    model::CellParameters large;
    large.S = 25.52;
    large.Jo = 1.2174e-8;
    large.Jph = 0.029811;
    large.Rs = 0.0365469;
    large.Rsh = 52.88979;
    large.n = 1.475956;
    large.T = 306.15;
    const model::ExactCell exact(large);
    plot::IvPlotData cells[2];
    cells[0].curve = m_cell.curve(-0.2, 0.001, 1001);
    cells[0].figures = m_cell.figures();
    cells[1].curve = exact.curve(-0.2, 0.001, 1001);
    cells[1].figures = exact.figures();
    for (const plot::IvPlotData &data : cells) {
        QChart &chart = laidOut(data);
        const plot::MarkerLayer *marks = marksOf(chart);
        ASSERT_TRUE(marks);
        const std::vector<QRectF> boxes = marks->labelBoxes();
        for (QAbstractSeries *series : chart.series()) {
            auto *line = qobject_cast<QLineSeries *>(series);
            if (!line || line->name().isEmpty())
                continue;
            for (std::size_t b = 0; b < boxes.size(); ++b) {
                for (qsizetype k = 1; k < line->count(); ++k) {
                    const QPointF from = chart.mapToPosition(line->at(k - 1), line);
                    const QPointF to = chart.mapToPosition(line->at(k), line);
                    EXPECT_FALSE(plot::clipSegment(from, to, boxes[b]))
                        << line->name().toStdString() << " through " << marks->marks()[b].label.toStdString();
                }
            }
        }
    }
}

TEST_F(IvPlot, DarkCellAndEmptyDataDrawWithoutMarks)
{
    plotsamples::IdealCell dark;
    dark.Iph = 0;
    plot::IvPlotData data;
    data.curve = dark.curve(-0.2, 0.001, 1001);
    model::ExactFigures none; // Voc, Isc and Pmax are 0; no FF
    data.figures = none;
    QChart &chart = laidOut(data);
    EXPECT_TRUE(marksOf(chart)->marks().empty());
    // Without anything generated there is nothing to clip: the whole diode curve shows.
    QValueAxis *i = axisAt(chart, Qt::AlignLeft);
    EXPECT_EQ(i->titleText(), QStringLiteral("I [A]"));
    EXPECT_LE(i->min(), -dark.current(0.8)); // about -1.3 A
    EXPECT_GE(i->max(), 0);

    const QChart &empty = laidOut(plot::IvPlotData{});
    EXPECT_TRUE(axisAt(empty, Qt::AlignBottom) && axisAt(empty, Qt::AlignLeft));
}

TEST_F(IvPlot, PointsThatAreNotNumbersAreLeftOut)
{
    plot::IvPlotData data;
    data.curve = m_cell.curve(-0.2, 0.001, 1001);
    data.curve[10].I = std::numeric_limits<double>::quiet_NaN();
    data.curve[20].I = -std::numeric_limits<double>::infinity();
    data.measuredPoints = {{std::numeric_limits<double>::infinity(), 0}, {0.1, -4e-3}};
    const QChart &chart = laidOut(data);
    for (Qt::Alignment side : {Qt::AlignBottom, Qt::AlignLeft, Qt::AlignRight}) {
        const QValueAxis *axis = axisAt(chart, side);
        EXPECT_TRUE(std::isfinite(axis->min()) && std::isfinite(axis->max()));
    }
    EXPECT_NEAR(axisAt(chart, Qt::AlignBottom)->max(), 0.8, 1e-9);
}

TEST_F(IvPlot, ComparisonLayersAreDrawnAndNamed)
{
    plotsamples::IdealCell weaker = m_cell;
    weaker.Iph = 4e-3;
    plot::IvPlotData data;
    data.curve = m_cell.curve(-0.2, 0.001, 1001);
    data.figures = m_cell.figures();
    data.references = {{"Jph = 8e-3", weaker.curve(-0.2, 0.001, 1001)}, {"n = 1.2", weaker.curve(-0.2, 0.002, 501)}};
    data.gridSearchPoints = m_cell.curve(-0.2, 0.01, 101);
    data.measuredPoints = m_cell.curve(0, 0.03, 22);
    data.fittedCurve = m_cell.curve(0, 0.001, 661);
    data.names.measured = QStringLiteral("測定値");
    const QChart &chart = laidOut(data);
    EXPECT_EQ(legendNames(chart), (QStringList{"I–V", "P–V", "Jph = 8e-3", "n = 1.2", "grid search", "測定値", "fit"}));
    int scatterPoints = 0;
    for (QAbstractSeries *series : chart.series()) {
        if (auto *dots = qobject_cast<QScatterSeries *>(series))
            scatterPoints += dots->count();
    }
    EXPECT_EQ(scatterPoints, 101 + 22);
    // The kept curve's currents, 4 mA, lie within the current axis.
    EXPECT_GT(axisAt(chart, Qt::AlignLeft)->max(), 4.0);
}

TEST_F(IvPlot, LongKeptCurveNamesWrapWholeAboveThePlotArea)
{
    plotsamples::IdealCell weaker = m_cell;
    weaker.Iph = 4e-3;
    const QStringList names{"S=1 cm^2, Jo=2e-13 A/cm^2, Jph=0.012 A/cm^2, Rs=12 Ω, Rsh=60000 Ω, n=1.2, T=310 K",
                            "Jo=5e-12 A/cm^2, Jo2=1e-9 A/cm^2, n2=2.5, G=800 W/m^2, Tcell=330 K",
                            "Rs=25 Ω, Rsh=3000 Ω, n=1.35, cells=36"};
    plot::IvPlotData data;
    data.curve = m_cell.curve(-0.2, 0.001, 1001);
    data.figures = m_cell.figures();
    for (const QString &name : names)
        data.references.push_back({name, weaker.curve(-0.2, 0.002, 501)});
    for (const int width : {800, 420}) {
        SCOPED_TRACE(width);
        plot::PlotFigure &figure = *(m_figure = plot::buildIvFigure(data));
        figure.layout(QSizeF(width, 600));
        const QChart &chart = *figure.charts().front();
        const plot::WrappingLegend &legend = *plot::wrappingLegendOf(chart);
        const QRectF box = chart.legend()->geometry();
        double height = 0;
        const std::vector<plot::PlacedEntry> placed = legend.place(box.width(), &height);
        ASSERT_EQ(placed.size(), std::size_t(5));
        int lines = 0;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            // Every name whole, on lines within the legend's box.
            EXPECT_EQ(placed[i].lines.join(' '), legend.entries()[i].name);
            EXPECT_FALSE(placed[i].lines.join(' ').contains(QChar(0x2026)));
            EXPECT_LE(placed[i].text.right(), box.width() + 0.5);
            EXPECT_GE(placed[i].swatch.left(), 0);
            lines += int(placed[i].lines.size());
        }
        EXPECT_EQ(QStringList(names), legendNames(chart).mid(2));
        // The plot area starts below the rows.
        EXPECT_GE(box.height() + 0.5, height);
        EXPECT_GE(chart.plotArea().top(), box.top() + height - 0.5);
        if (width == 420) {
            EXPECT_GT(lines, 5); // the long names take more than a line each
        }
        // Drawn, and the figure then destroyed: the chart takes its legend off first.
        EXPECT_FALSE(plot::renderPng(figure, QSize(width, 600)).isEmpty());
    }
    // A chart too small for every name keeps half its height for the plot.
    plot::PlotFigure &tiny = *(m_figure = plot::buildIvFigure(data));
    EXPECT_FALSE(plot::renderPng(tiny, QSize(120, 200)).isEmpty());
    const QChart &chart = *tiny.charts().front();
    EXPECT_LE(chart.legend()->minimumHeight(), chart.size().height() / 2 + 0.5);
    m_figure.reset();
}

TEST(WrappedLines, BreakAfterCommasThenBetweenWords)
{
    const QFontMetricsF metrics(plot::plotFont());
    const auto width = [&](const char *text) { return metrics.horizontalAdvance(QString::fromUtf8(text)) + 0.1; };
    struct Case {
        const char *text;
        double width;
        QStringList lines;
    };
    const Case cases[] = {
        {"Rs=10 Ω", width("Rs=10 Ω"), {"Rs=10 Ω"}},
        {"S=1 cm^2, Rs=10 Ω, n=1.2", width("S=1 cm^2, Rs=10 Ω,"), {"S=1 cm^2, Rs=10 Ω,", "n=1.2"}},
        {"S=1 cm^2, Rs=10 Ω, n=1.2", width("S=1 cm^2,"), {"S=1 cm^2,", "Rs=10 Ω,", "n=1.2"}},
        // A piece wider than the line is broken between its words; a word wider keeps its line.
        {"Jo=2e-13 A/cm^2, n=1", width("Jo=2e-13"), {"Jo=2e-13", "A/cm^2,", "n=1"}},
        {"Jph=0.012", width("Jph"), {"Jph=0.012"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(plot::wrappedLines(QString::fromUtf8(c.text), metrics, c.width), c.lines) << c.text;
}

TEST_F(IvPlot, ModuleScaleReadsInVoltsAndAmperes)
{
    plotsamples::IdealCell module{3.5, 36e-9, 36 * 1.3 * 0.0259};
    plot::IvPlotData data;
    data.curve = module.curve(-0.2, 0.01, 2300);
    data.figures = module.figures();
    const QChart &chart = laidOut(data);
    EXPECT_EQ(axisAt(chart, Qt::AlignLeft)->titleText(), QStringLiteral("I [A]"));
    EXPECT_EQ(axisAt(chart, Qt::AlignRight)->titleText(), QStringLiteral("P [W]"));
    EXPECT_GE(axisAt(chart, Qt::AlignRight)->max(), data.figures->Pmax);
    EXPECT_GE(axisAt(chart, Qt::AlignBottom)->max(), data.figures->Voc);
}

} // namespace

TEST(DarkPlot, ShowsTheDecadesThatMatterNotACurrentNextToZero)
{
    // A dark curve whose point at 0 V carries 1e-44 A: the axis keeps to the fit's floor below
    // the largest current, and the point is left out instead of squeezing every decade flat.
    plot::FitPlotData data;
    data.logarithmic = true;
    data.measured = {{0, 4.5e-44, 0}, {0.1, 5e-5, 5e-5}, {0.4, 2e-4, 2e-4}, {0.7, 0.3, 0.3}};
    data.fittedCurve = {{0, 0}, {0.1, 5e-5}, {0.4, 2e-4}, {0.7, 0.3}};
    const std::unique_ptr<QChart> chart = plot::buildDarkChart(data);
    auto *axis = qobject_cast<QLogValueAxis *>(chart->axes(Qt::Vertical).front());
    ASSERT_NE(axis, nullptr);
    EXPECT_GE(axis->min(), 0.3 * plot::darkCurrentFloor / 10);
    EXPECT_LE(axis->min(), 5e-5);
    EXPECT_GE(axis->max(), 0.3);
    for (QAbstractSeries *series : chart->series())
        for (const QPointF &p : static_cast<QXYSeries *>(series)->points())
            EXPECT_GE(p.y(), 0.3 * plot::darkCurrentFloor);
}

namespace {

// A dark cell, a diode over a shunt: every decade from its shunt's microamperes to 0.3 A.
double darkCurrent(double V)
{
    return 5e-13 * std::expm1(V / 0.02585) + V / 2000;
}

QValueAxis *residualAxis(const plot::PlotFigure &figure)
{
    return qobject_cast<QValueAxis *>(figure.charts().back()->axes(Qt::Vertical).front());
}

std::vector<double> residualDots(const plot::PlotFigure &figure)
{
    std::vector<double> dots;
    for (QAbstractSeries *series : figure.charts().back()->series())
        if (auto *scatter = qobject_cast<QScatterSeries *>(series))
            for (const QPointF &p : scatter->points())
                dots.push_back(p.y());
    return dots;
}

} // namespace

TEST(DarkPlot, ResidualsAreTheFitsRelativeDifferenceInEveryDecade)
{
    // Measured 1 % above the fitted cell at every point, from -0.1 V (reverse, negative
    // currents) through 0 A at 0 V to 0.7 V: the dark fit weighs the difference of logarithms, so
    // the residual panel shows 100 (ln|I_fit| - ln|I|) %, about -1 % in forward bias and +1 %
    // in reverse bias (the sign the lit panel's measured minus fitted delivered current has), in
    // the shunt's microamperes as at 0.3 A.
    plot::FitPlotData data;
    data.logarithmic = true;
    for (int k = -10; k <= 70; ++k) {
        const double V = 0.01 * k;
        data.measured.push_back({V, 1.01 * darkCurrent(V), darkCurrent(V)});
        data.fittedCurve.push_back({V, darkCurrent(V)});
    }
    const std::vector<double> dark = plot::residualValues(data.measured, plot::ResidualScale::Logarithmic);
    const std::vector<double> lit = plot::residualValues(data.measured, plot::ResidualScale::Current);
    ASSERT_EQ(dark.size(), data.measured.size());
    for (std::size_t k = 0; k < dark.size(); ++k) {
        const plot::FitPoint &p = data.measured[k];
        if (p.I == 0) {
            EXPECT_EQ(dark[k], 0) << "at 0 V";
            continue;
        }
        const long double logs =
            std::log(std::fabs(static_cast<long double>(p.Ifit))) - std::log(std::fabs(static_cast<long double>(p.I)));
        EXPECT_NEAR(dark[k], static_cast<double>((p.I < 0 ? -100 : 100) * logs), 1e-6)
            << "at " << p.V << " V, " << p.I << " A";
        EXPECT_NEAR(std::fabs(dark[k]), 100 * std::log1p(0.01), 1e-6) << "at " << p.V << " V";
        EXPECT_EQ(std::signbit(dark[k]), std::signbit(lit[k])) << "at " << p.V << " V";
    }

    // The panel draws them on a percentage axis that holds them, none flattened by the amperes.
    const std::unique_ptr<plot::PlotFigure> figure = plot::buildFitFigure(data);
    figure->layout(plot::ivPlotSize);
    QValueAxis *axis = residualAxis(*figure);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->titleText(), QStringLiteral("ΔI/|I| [%]"));
    EXPECT_GE(axis->max(), 100 * std::log1p(0.01));
    EXPECT_LE(axis->max(), 2.5);
    EXPECT_DOUBLE_EQ(axis->min(), -axis->max());
    const std::vector<double> dots = residualDots(*figure);
    EXPECT_EQ(dots.size(), data.measured.size());
    for (const double y : dots)
        EXPECT_TRUE(y == 0 || std::fabs(std::fabs(y) - 100 * std::log1p(0.01)) < 1e-6) << y;

    // A lit fit's panel keeps its currents.
    data.logarithmic = false;
    EXPECT_EQ(residualAxis(*plot::buildFitFigure(data))->titleText(), QStringLiteral("ΔI [mA]"));
}

TEST(DarkPlot, ResidualsNearZeroAmperesStayFinite)
{
    // Points at and around 0 A, of either sign and far below the fit's floor (1e-9 of the
    // largest current), beside a fitted cell that may not be solved there: the fit takes them
    // as plain differences over the floor, and so does the panel, with no point lost to a
    // division by 0 and nothing infinite on the axis.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double I, Ifit;
        bool drawn;
    } cases[] = {
        {0, 0, true},          {0, 5e-6, true},         {5e-6, 0, true},   {4.5e-44, 5e-6, true},
        {-1e-11, 2e-12, true}, {1e-300, -1e-300, true}, {0.3, 0.31, true}, {-2e-4, -1.9e-4, true},
        {1e-6, nan, false},    {1e-6, inf, false},
    };
    plot::FitPlotData data;
    data.logarithmic = true;
    for (const Case &c : cases)
        data.measured.push_back({0.01 * static_cast<double>(data.measured.size()), c.I, c.Ifit});
    data.fittedCurve = {{0, 0}, {0.1, 0.3}};
    const std::vector<double> values = plot::residualValues(data.measured, plot::ResidualScale::Logarithmic);
    ASSERT_EQ(values.size(), std::size(cases));
    for (std::size_t k = 0; k < values.size(); ++k) {
        EXPECT_EQ(std::isfinite(values[k]), cases[k].drawn) << cases[k].I << " A against " << cases[k].Ifit << " A";
        // None reads more than the floor's nine decades, about 2100 %.
        if (cases[k].drawn) {
            EXPECT_LT(std::fabs(values[k]), 100 * std::log(1e9) * 1.01);
        }
    }
    EXPECT_EQ(values[0], 0);
    EXPECT_GT(values[1], 0);
    EXPECT_LT(values[2], 0);

    const std::unique_ptr<plot::PlotFigure> figure = plot::buildFitFigure(data);
    figure->layout(plot::ivPlotSize);
    const std::vector<double> dots = residualDots(*figure);
    EXPECT_EQ(dots.size(), std::size(cases) - 2);
    for (const double y : dots)
        EXPECT_TRUE(std::isfinite(y));
    EXPECT_TRUE(std::isfinite(residualAxis(*figure)->max()));
}

namespace {

// The curves of a fit across conditions: n conditions, 30 points each from an ideal cell whose
// photocurrent follows G.
plot::FitPlotData conditionsData(const std::vector<std::pair<double, double>> &conditions)
{
    plot::FitPlotData data;
    std::tie(data.groups, data.key) = plot::conditionsGroups(conditions);
    for (std::size_t g = 0; g < conditions.size(); ++g) {
        plotsamples::IdealCell cell;
        cell.Iph = 5e-3 * conditions[g].first / 1000;
        for (const model::CurvePoint &p : cell.curve(0, 0.025, 30))
            data.measured.push_back({p.V, p.I, p.I});
        data.groups[g].count = 30;
        data.groups[g].line = cell.curve(0, 0.005, 150);
    }
    data.fittedCurve = plotsamples::IdealCell().curve(0, 0.005, 150);
    return data;
}

} // namespace

// Up to twelve curves each have a colour and their conditions in the legend, beside the plot;
// more are told apart by a colour per irradiance and a shape per temperature, with a key.
TEST(ConditionsPlot, EveryCurveIsNamedOrKeyed)
{
    const std::vector<std::pair<double, double>> three = {{1000, 298.15}, {200, 288.15}, {1000, 323.15}};
    std::vector<std::pair<double, double>> many;
    for (const double G : {100.0, 200.0, 400.0, 600.0, 800.0, 1000.0, 1100.0})
        for (const double T : {288.15, 298.15, 323.15, 348.15})
            many.emplace_back(G, T);
    const struct {
        std::vector<std::pair<double, double>> conditions;
        QStringList legend;          // after the device's curve, "fit"
        std::size_t colours, shapes; // distinct among the groups
    } cases[] = {
        {three, {"1000 W/m², 298.15 K", "200 W/m², 288.15 K", "1000 W/m², 323.15 K"}, 3, 1},
        {many,
         {"100 W/m²", "200 W/m²", "400 W/m²", "600 W/m²", "800 W/m²", "1000 W/m²", "1100 W/m²", "288.15 K", "298.15 K",
          "323.15 K", "348.15 K"},
         7,
         4},
    };
    for (const auto &c : cases) {
        const plot::FitPlotData data = conditionsData(c.conditions);
        std::set<QRgb> colours;
        std::set<plot::MarkerShape> shapes;
        for (const plot::FitGroup &g : data.groups) {
            colours.insert(g.colour.rgb());
            shapes.insert(g.shape);
        }
        EXPECT_EQ(colours.size(), c.colours);
        EXPECT_EQ(shapes.size(), c.shapes);
        // A colour stands for one irradiance only, a shape for one temperature.
        for (std::size_t a = 0; a < data.groups.size() && c.conditions.size() > plot::colourEachUpTo; ++a)
            for (std::size_t b = 0; b < data.groups.size(); ++b) {
                EXPECT_EQ(data.groups[a].colour == data.groups[b].colour,
                          c.conditions[a].first == c.conditions[b].first);
                EXPECT_EQ(data.groups[a].shape == data.groups[b].shape,
                          c.conditions[a].second == c.conditions[b].second);
            }

        const std::unique_ptr<plot::PlotFigure> figure = plot::buildFitFigure(data);
        figure->layout(plot::ivPlotSize);
        const QChart &chart = *figure->charts().front();
        EXPECT_EQ(legendNames(chart), QStringList{"fit"} + c.legend);
        EXPECT_EQ(chart.legend()->alignment(),
                  c.legend.size() + 1 >= plot::legendBesideFrom ? Qt::AlignRight : Qt::AlignTop);
        // Every label is whole: none is elided to fit.
        for (QLegendMarker *marker : chart.legend()->markers())
            if (marker->isVisible())
                EXPECT_FALSE(marker->label().contains(QChar(0x2026)));
        // Each group's points in its own series, in the residual panel too.
        int scatterSeries = 0;
        for (QAbstractSeries *series : figure->charts().back()->series())
            scatterSeries += qobject_cast<QScatterSeries *>(series) != nullptr;
        EXPECT_EQ(scatterSeries, static_cast<int>(c.conditions.size()));
    }
}
