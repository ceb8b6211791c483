// Pictures of the plots as bytes, the fit plot's panels, the interactive views, and the quiet
// off-screen application.

#include "plot/figureview.h"
#include "plot/fitplot.h"
#include "qtchart/offscreenapplication.h"
#include "plot/plotview.h"
#include "plot/studyplot.h"
#include "plotsamples.h"

#include <QApplication>

#include <QChart>
#include <QImage>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QSvgRenderer>
#include <QValueAxis>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// One cell feeds both the I–V and the fit data, so the curve, the measured points and the figures
// belong together.
plotsamples::IdealCell cell;

plot::IvPlotData ivData()
{
    plot::IvPlotData data;
    data.curve = cell.curve(-0.2, 0.001, 1001);
    data.figures = cell.figures();
    return data;
}

plot::FitPlotData fitData()
{
    plot::FitPlotData data;
    for (int k = 0; k < 26; ++k) {
        // 26 points from -0.2 to -0.2 + 25 * 0.033 = 0.625, which is also where the 826 points of
        // the fitted curve end at steps of 0.001.
        const double V = -0.2 + 0.033 * k;
        // Measured a little off the fitted cell, alternately above and below.
        data.measured.push_back({V, cell.current(V) + (k % 2 ? 2e-5 : -3e-5), cell.current(V)});
    }
    data.fittedCurve = cell.curve(-0.2, 0.001, 826);
    data.figures = cell.figures();
    return data;
}

plot::StudyPlotData studyData()
{
    plot::StudyPlotData data;
    data.x = {"Rs", "Ω", false};
    plot::StudyLine line;
    for (int k = 0; k < 12; ++k) {
        // x runs from 1 to 1 + 9 * 11 = 100 in twelve steps.
        line.x.push_back(1 + 9.0 * k);
        plot::StudyFigures f;
        // Each figure gets its own height, (1 + i) times the same decay, so no two panels hold the
        // same values.
        for (std::size_t i = 0; i < f.size(); ++i)
            f[i] = (1 + static_cast<double>(i)) * std::exp(-line.x.back() / 50);
        line.figures.push_back(f);
    }
    data.lines.push_back(line);
    return data;
}

QValueAxis *bottomAxis(const QChart &chart)
{
    // Needs a chart that has a horizontal axis, and a linear one: for any other kind the cast
    // gives null, which the callers do not expect.
    return qobject_cast<QValueAxis *>(chart.axes(Qt::Horizontal).front());
}

TEST(PlotPictures, PngAndSvgReadBackAtTheAskedSize)
{
    // The renderers are kept as functions because they are called once per size; the picture at
    // the default size is made once, while the table is built.
    struct Case {
        const char *name;
        std::function<QByteArray(QSize)> png, svg;
        QSize defaultSize;
        QByteArray defaultPng;
    };
    const Case cases[] = {
        {"I–V", [](QSize s) { return plot::renderPng(ivData(), s); },
         [](QSize s) { return plot::renderSvg(ivData(), s); }, QSize(800, 600), plot::renderPng(ivData())},
        {"fit", [](QSize s) { return plot::renderPng(fitData(), s); },
         [](QSize s) { return plot::renderSvg(fitData(), s); }, QSize(800, 600), plot::renderPng(fitData())},
        {"study", [](QSize s) { return plot::renderPng(studyData(), s); },
         [](QSize s) { return plot::renderSvg(studyData(), s); }, QSize(1200, 800), plot::renderPng(studyData())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Leaving out the size must give each plot its own default, which is larger for the study.
        EXPECT_EQ(QImage::fromData(c.defaultPng, "PNG").size(), c.defaultSize);
        for (QSize size : {QSize(640, 480), QSize(1000, 700)}) {
            const QImage image = QImage::fromData(c.png(size), "PNG");
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), size);
            // Something was drawn: not a blank page.
            int dark = 0;
            // Every third pixel in both directions is enough: at 640 x 480 that is 214 * 160 =
            // 34240 samples, of which more than 200 must be dark, about 0.6 percent.
            for (int y = 0; y < image.height(); y += 3)
                for (int x = 0; x < image.width(); x += 3)
                    dark += qGray(image.pixel(x, y)) < 128;
            EXPECT_GT(dark, 200);
            const QByteArray svg = c.svg(size);
            EXPECT_TRUE(svg.startsWith("<?xml"));
            QSvgRenderer renderer(svg);
            ASSERT_TRUE(renderer.isValid());
            // The size is read back from the SVG document itself, so this checks what other
            // programs will see.
            EXPECT_EQ(renderer.defaultSize(), size);
            // The label must be found as plain text in the file, which fails if letters are
            // written as outlines. The study is excused from this check.
            EXPECT_TRUE(svg.contains("Voc") || std::string(c.name) == "study");
        }
    }
    // Drawing SVG cuts the lines at the plot area for the moment only.
    const std::unique_ptr<plot::PlotFigure> figure = plot::buildIvFigure(ivData());
    // The counts are compared series by series, in the chart's order. The cast is unchecked and
    // relies on every series here being a QXYSeries, as line and scatter series are.
    std::vector<qsizetype> before, after;
    for (QAbstractSeries *series : figure->charts().front()->series())
        before.push_back(static_cast<QXYSeries *>(series)->count());
    // Renders the figure at hand instead of building one from data, so the same series can be
    // counted again afterwards.
    plot::renderSvg(*figure, plot::ivPlotSize);
    for (QAbstractSeries *series : figure->charts().front()->series())
        after.push_back(static_cast<QXYSeries *>(series)->count());
    EXPECT_EQ(before, after);
    // The same data draws the same picture.
    EXPECT_EQ(plot::renderPng(ivData()), plot::renderPng(ivData()));
}

// The scattered points of a chart in its own coordinates.
std::vector<QPointF> dotPositions(QChart &chart)
{
    std::vector<QPointF> at;
    for (QAbstractSeries *series : chart.series()) {
        // Lines fail the cast and are skipped. Passing the series to mapToPosition matters where a
        // chart has two vertical axes: each point is then mapped by the axis of its own series.
        if (auto *dots = qobject_cast<QScatterSeries *>(series)) {
            for (const QPointF &p : dots->points())
                at.push_back(chart.mapToPosition(p, dots));
        }
    }
    return at;
}

TEST(FitPlot, ResidualPanelSharesTheVoltagesAndHoldsTheResiduals)
{
    const plot::FitPlotData data = fitData();
    // The fit plot, and the I–V plot (with its power axis on the right) with the residual panel
    // put under it, as the analysis window saves it.
    const std::function<std::unique_ptr<plot::PlotFigure>()> figures[] = {
        [&data] { return plot::buildFitFigure(data); },
        [&data] {
            plot::IvPlotData iv = ivData();
            for (const plot::FitPoint &p : data.measured)
                iv.measuredPoints.push_back({p.V, p.I});
            std::unique_ptr<plot::PlotFigure> figure = plot::buildIvFigure(iv);
            plot::addResidualPanel(*figure, data.measured);
            return figure;
        }};
    // Both ways of getting a residual panel must meet the same demands, so one body checks them.
    for (const auto &build : figures) {
        const std::unique_ptr<plot::PlotFigure> figure = build();
        ASSERT_EQ(figure->charts().size(), 2u);
        // The panels have their final places only after the layout, so it must come before any
        // geometry is read.
        figure->layout(plot::ivPlotSize);
        QChart &curve = *figure->charts()[0];
        QChart &residuals = *figure->charts()[1];
        // The panels stand one over the other, their plot areas lined up, the residual panel
        // tall enough to read.
        const QRectF top = curve.mapRectToScene(curve.plotArea());
        const QRectF bottom = residuals.mapRectToScene(residuals.plotArea());
        EXPECT_LT(top.bottom(), bottom.top());
        EXPECT_NEAR(top.left(), bottom.left(), 1);
        EXPECT_NEAR(top.right(), bottom.right(), 1);
        EXPECT_GT(top.height(), 2 * bottom.height());
        EXPECT_GT(bottom.height(), 0.1 * plot::ivPlotSize.height());
        // The panels share their voltages, so only the lower one carries the axis title.
        EXPECT_FALSE(bottomAxis(curve)->isTitleVisible());
        EXPECT_TRUE(bottomAxis(residuals)->isTitleVisible());

        // Every point's whole marker lies inside its plot area, the first and last included.
        for (QChart *chart : {&curve, &residuals}) {
            // The plot area is shrunk by 4 on each side: a marker centre inside the smaller
            // rectangle leaves room for a marker of that radius.
            const QRectF inner = chart->plotArea().adjusted(4, 4, -4, -4);
            for (const QPointF &at : dotPositions(*chart))
                EXPECT_TRUE(inner.contains(at)) << at.x() << ", " << at.y();
        }

        QValueAxis *v = bottomAxis(residuals);
        EXPECT_DOUBLE_EQ(v->min(), bottomAxis(curve)->min());
        EXPECT_DOUBLE_EQ(v->max(), bottomAxis(curve)->max());
        auto *r = qobject_cast<QValueAxis *>(residuals.axes(Qt::Vertical).front());
        EXPECT_EQ(r->titleText(), QStringLiteral("ΔI [µA]"));
        // Residuals of +-20 and +-30 uA, measured minus fitted in the delivered sign.
        EXPECT_GE(r->max(), 30);
        EXPECT_LE(r->min(), -30);
        // The loop keeps the first scatter series it meets and ignores later ones and the lines.
        QScatterSeries *dots = nullptr;
        for (QAbstractSeries *series : residuals.series())
            dots = dots ? dots : qobject_cast<QScatterSeries *>(series);
        ASSERT_TRUE(dots);
        ASSERT_EQ(dots->count(), 26);
        // Point 0 was set 3e-5 A below the fitted current and shows as +30 µA, point 1 was 2e-5 A
        // above and shows as -20: the plot turns the sign of the currents round.
        EXPECT_NEAR(dots->at(0).y(), 30, 1e-9);
        EXPECT_NEAR(dots->at(1).y(), -20, 1e-9);

        // Zooming the curve panel moves the residual panel along.
        bottomAxis(curve)->setRange(0.1, 0.4);
        EXPECT_DOUBLE_EQ(v->min(), 0.1);
        EXPECT_DOUBLE_EQ(v->max(), 0.4);
    }
}

TEST(PlotView, WheelZoomsAboutThePointerAndDoubleClickResets)
{
    plot::PlotView view(plot::buildIvChart(ivData()));
    view.resize(800, 600);
    view.show();
    // Showing the view only queues work; the events must run before the plot area has the size
    // from which the pointer position is computed.
    QCoreApplication::processEvents();
    QValueAxis *v = bottomAxis(*view.chart());
    const double min = v->min(), max = v->max();
    // From the chart to the scene to the viewport, since mouse and wheel events carry viewport
    // coordinates.
    const QPoint centre = view.mapFromScene(view.chart()->mapToScene(view.chart()->plotArea().center()));

    // An angle delta of 120 is one notch of an ordinary wheel, turned away from the user.
    QWheelEvent wheel(centre, view.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // A graphics view takes its wheel and mouse events through the viewport. sendEvent returns
    // after they are handled, so the axis can be checked at once.
    QCoreApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_GT(v->min(), min);
    EXPECT_LT(v->max(), max);
    // The pointer is at the middle of the plot, so the middle voltage must stay. One percent of
    // the range allows for the pointer being rounded to whole pixels.
    EXPECT_NEAR((v->min() + v->max()) / 2, (min + max) / 2, 0.01 * (max - min));

    QMouseEvent click(QEvent::MouseButtonDblClick, centre, view.mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &click);
    EXPECT_NEAR(v->min(), min, 1e-12);
    EXPECT_NEAR(v->max(), max, 1e-12);

    // A new chart replaces the old one.
    view.replaceChart(plot::buildIvChart(plot::IvPlotData{}));
    // Even data without a single point must give a chart with series in it. The axis read above
    // belonged to the previous chart and is not used any more.
    EXPECT_TRUE(view.chart()->series().size() > 0);
}

TEST(FigureView, ShowsAFigureAtItsOwnSize)
{
    plot::FigureView view(plot::buildStudyFigure(studyData()));
    // Smaller than the study's default picture of 1200 x 800, so the panels have to be laid out
    // for the view. Four columns in 900 leave about 225 each, well above the 150 asked for.
    view.resize(900, 600);
    view.show();
    QCoreApplication::processEvents();
    // Four columns of panels fill the width.
    double right = 0;
    for (const QChart *chart : view.figure().charts()) {
        EXPECT_GT(chart->size().width(), 150);
        right = std::max(right, chart->mapRectToScene(chart->rect()).right());
    }
    // Scene units are compared directly with viewport pixels, which agrees only if the figure is
    // laid out to the view's width and not scaled to fit.
    EXPECT_NEAR(right, view.viewport()->width(), 2);
    view.replaceFigure(plot::buildFitFigure(fitData()));
    // The fit figure has two charts, so the count shows that the study's panels are gone.
    EXPECT_EQ(view.figure().charts().size(), 2u);
}

TEST(PlotApplication, RunsOnceAndKeepsQtsChatterOffStandardError)
{
    // The test run's application is already there: no second one.
    EXPECT_EQ(startOffscreenApplication<QApplication>("again"), nullptr);
    testing::internal::CaptureStderr();
    // The message goes through Qt's message handling, which would normally write it to standard
    // error; the captured text must stay empty.
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
