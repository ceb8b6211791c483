// The study plot: seven panels against the first varied parameter, a logarithmic axis for a
// logarithmic range, one line per value of the second parameter, gaps where figures are missing.

#include "model/figurelist.h"
#include "plot/studyplot.h"

#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr std::size_t Voc = 0, FF = 3, Rsc = 6;

// Figures that change smoothly with x, with a different level per line.
plot::StudyFigures figuresAt(double x, double level)
{
    plot::StudyFigures f;
    for (std::size_t i = 0; i < f.size(); ++i)
        f[i] = level * (1 + 0.1 * static_cast<double>(i)) * (1 + 0.01 * std::log10(x));
    return f;
}

// Jo from 1e-14 to 1e-10 in five logarithmic steps, n = 1, 1.5, 2.
plot::StudyPlotData logStudy()
{
    plot::StudyPlotData data;
    data.x = {"Jo", "A/cm^2", true};
    data.family = plot::StudyParameter{"n", "", false};
    for (double n : {1.0, 1.5, 2.0}) {
        plot::StudyLine line;
        line.value = n;
        for (int k = 0; k < 5; ++k) {
            line.x.push_back(1e-14 * std::pow(10.0, k));
            line.figures.push_back(figuresAt(line.x.back(), n));
        }
        data.lines.push_back(line);
    }
    return data;
}

// The drawn pieces of one figure's chart: lines and lone dots, with their point counts.
std::vector<int> piecesOf(const QChart &chart)
{
    std::vector<int> pieces;
    for (QAbstractSeries *series : chart.series()) {
        auto *xy = qobject_cast<QXYSeries *>(series);
        if (xy && xy->count() > 0)
            pieces.push_back(static_cast<int>(xy->count()));
    }
    return pieces;
}

TEST(StudyPlot, LogarithmicRangeGetsALogarithmicAxisAndOneLinePerValue)
{
    const plot::StudyPlotData data = logStudy();
    const std::unique_ptr<QChart> chart = plot::buildStudyChart(data, Voc, true);
    const auto horizontal = chart->axes(Qt::Horizontal);
    ASSERT_EQ(horizontal.size(), 1);
    auto *x = qobject_cast<QLogValueAxis *>(horizontal.front());
    ASSERT_TRUE(x);
    EXPECT_LE(x->min(), 1e-14 * (1 + 1e-9));
    EXPECT_GE(x->max(), 1e-10 * (1 - 1e-9));
    EXPECT_EQ(x->titleText(), QStringLiteral("Jo [A/cm²]"));
    EXPECT_EQ(piecesOf(*chart), (std::vector<int>{5, 5, 5}));
    auto *y = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).front());
    ASSERT_TRUE(y);
    EXPECT_EQ(y->titleText(), QStringLiteral("Voc [V]"));
    for (const plot::StudyLine &line : data.lines) {
        for (const plot::StudyFigures &f : line.figures) {
            EXPECT_LE(y->min(), *f[Voc]);
            EXPECT_GE(y->max(), *f[Voc]);
        }
    }

    // A linear range keeps a linear axis over its values, with 2 % of the span beyond either
    // end: five points show as dots, which would be cut in half at the plot's edges.
    plot::StudyPlotData linear = data;
    linear.x = {"Rs", "Ω", false};
    for (plot::StudyLine &line : linear.lines)
        for (std::size_t k = 0; k < line.x.size(); ++k)
            line.x[k] = 1 + 9.0 * static_cast<double>(k);
    const std::unique_ptr<QChart> linearChart = plot::buildStudyChart(linear, Voc, false);
    auto *rs = qobject_cast<QValueAxis *>(linearChart->axes(Qt::Horizontal).front());
    ASSERT_TRUE(rs);
    EXPECT_NEAR(rs->min(), 1 - 0.02 * 36, 1e-6);
    EXPECT_NEAR(rs->max(), 37 + 0.02 * 36, 1e-6);
}

TEST(StudyPlot, MissingFiguresLeaveGaps)
{
    plot::StudyPlotData data = logStudy();
    data.lines[1].figures[2] = {};        // a failed cell: every figure missing
    data.lines[2].figures[3][FF].reset(); // a cell without a fill factor
    data.lines[0].figures[1] = {};        // isolates the line's first point ...
    const std::unique_ptr<QChart> voc = plot::buildStudyChart(data, Voc, false);
    // ... which shows as a lone dot; the failed cell splits its line in two.
    EXPECT_EQ(piecesOf(*voc), (std::vector<int>{1, 3, 2, 2, 5}));
    const std::unique_ptr<QChart> ff = plot::buildStudyChart(data, FF, false);
    EXPECT_EQ(piecesOf(*ff), (std::vector<int>{1, 3, 2, 2, 3, 1}));
    int dots = 0;
    for (QAbstractSeries *series : ff->series())
        dots += qobject_cast<QScatterSeries *>(series) != nullptr;
    EXPECT_EQ(dots, 2);

    // A figure with no value at all still gets a panel.
    for (plot::StudyLine &line : data.lines)
        for (plot::StudyFigures &f : line.figures)
            f[FF].reset();
    EXPECT_TRUE(piecesOf(*plot::buildStudyChart(data, FF, false)).empty());
}

TEST(StudyPlot, FiguresSpanningDecadesGetALogarithmicAxis)
{
    plot::StudyPlotData data;
    data.x = {"Rsh", "Ω", true};
    plot::StudyLine line;
    for (int k = 0; k < 7; ++k) {
        line.x.push_back(std::pow(10.0, 2 + k));
        plot::StudyFigures f = figuresAt(line.x.back(), 1);
        f[Rsc] = line.x.back() * 0.99;
        line.figures.push_back(f);
    }
    data.lines.push_back(line);
    const std::unique_ptr<QChart> rsc = plot::buildStudyChart(data, Rsc, false);
    EXPECT_TRUE(qobject_cast<QLogValueAxis *>(rsc->axes(Qt::Vertical).front()));
    const std::unique_ptr<QChart> voc = plot::buildStudyChart(data, Voc, false);
    EXPECT_TRUE(qobject_cast<QValueAxis *>(voc->axes(Qt::Vertical).front()));
}

TEST(StudyPlot, FigureHasSevenPanelsNamedAfterTheFigures)
{
    const std::unique_ptr<plot::PlotFigure> figure = plot::buildStudyFigure(logStudy());
    ASSERT_EQ(figure->charts().size(), model::figureFields.size());
    for (std::size_t f = 0; f < model::figureFields.size(); ++f) {
        const QString title = figure->charts()[f]->axes(Qt::Vertical).front()->titleText();
        EXPECT_TRUE(title.startsWith(QString::fromUtf8(model::figureFields[f].name))) << title.toStdString();
    }
}

} // namespace
