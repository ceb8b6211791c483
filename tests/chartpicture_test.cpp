/*
 * Draws the chart into an image in memory and checks its pixels: frame, grid, captions and plotted
 * points. The fixture gives each test a fresh surface and chart; the test calls drawEmpty, which
 * must come before reading or plotting, and looks at the result through at. The chart remembers
 * whether it has drawn before, so the frame's colour depends on the calls made so far in the test.
 */
#include "chart/curvechart.h"
#include "qtchart/chartfont.h"
#include "qtchart/qtsurface.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int size = 250;
constexpr QRgb grey = qRgb(128, 128, 128);
constexpr QRgb white = qRgb(255, 255, 255);
constexpr QRgb black = qRgb(0, 0, 0);
constexpr QRgb blue = qRgb(0, 0, 255);
constexpr QRgb red = qRgb(255, 0, 0);

class ChartPicture : public testing::Test {
protected:
    QRgb at(int x, int y) const { return m_surface.image().pixel(x, y); }

    // The surface stands before the chart because members are built in this order and the chart is
    // given the surface.
    QtSurface m_surface{size, size, chartFont(), QColor(grey)};
    chart::CurveChart m_chart{m_surface, size, size};
};

TEST_F(ChartPicture, FrameIsBlackAtFirstAndBlueEveryTimeAfter)
{
    // Top row, right column and bottom row between the grid lines show the frame.
    const QPoint frame[] = {{110, 0}, {249, 110}, {110, 249}};
    m_chart.drawEmpty();
    for (QPoint p : frame)
        EXPECT_EQ(at(p.x(), p.y()), black) << p.x() << ", " << p.y();
    m_chart.drawEmpty();
    for (QPoint p : frame)
        EXPECT_EQ(at(p.x(), p.y()), blue) << p.x() << ", " << p.y();
}

TEST_F(ChartPicture, GridAndAxesLieOnTheirPixels)
{
    m_chart.drawEmpty();
    struct Case {
        int x, y;
        QRgb color;
    };
    // Neighbouring pixels pin the lines: column 25 is blue and 26 white, row 226 blue and 227
    // white, while columns 49 and 50 are both blue.
    const Case cases[] = {
        {0, 110, blue},  {25, 110, blue},  {225, 110, blue},  {26, 110, white},  {110, 1, blue},
        {110, 2, white}, {110, 226, blue}, {110, 227, white}, {110, 50, blue},   {50, 110, blue},
        {49, 110, blue}, {110, 49, blue},  {249, 1, blue},    {240, 240, white},
    };
    for (const Case &c : cases)
        EXPECT_EQ(at(c.x, c.y), c.color) << c.x << ", " << c.y;
}

TEST_F(ChartPicture, CaptionCellsInterruptTheLinesBeneath)
{
    m_chart.drawEmpty();
    QFont font = chartFont();
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font, &m_surface.image());
    struct Caption {
        int x, y;
        QString text;
        int crossingColumn;
    };
    const Caption captions[] = {{40, 55, "0", 0}, {220, 55, "V [V]", 225}, {10, 10, "I [mA]", 25}};
    for (const Caption &c : captions) {
        SCOPED_TRACE(c.text.toStdString());
        const QRect cells(c.x, c.y, metrics.horizontalAdvance(c.text), metrics.height());
        for (int y = cells.top(); y <= cells.bottom(); ++y) {
            for (int x = cells.left(); x <= cells.right(); ++x)
                ASSERT_TRUE(at(x, y) == white || at(x, y) == black) << x << ", " << y;
        }
        // 0 means that no line crossing is checked for the caption.
        if (c.crossingColumn) {
            ASSERT_TRUE(cells.contains(c.crossingColumn, c.y));
            EXPECT_EQ(at(c.crossingColumn, cells.top() - 1), blue);
            EXPECT_EQ(at(c.crossingColumn, cells.bottom() + 1), blue);
        }
    }
}

TEST_F(ChartPicture, PointsLandOnTruncatedPixelsOrNowhere)
{
    struct Case {
        double V, I;
        std::optional<QPoint> pixel;
    };
    // The values fit px = 50 + 250 * V and py = 50 - I * 50 / 0.003: for V -0.202 and I -0.005
    // that is -0.5 and 133.3, so pixel (0, 133).
    const Case cases[] = {
        {0, 0, QPoint(50, 50)},        {-0.202, -0.005, QPoint(0, 133)}, // px -0.5 truncates into column 0
        {0, 0.0030001, QPoint(50, 0)},                                   // py -0.0017 truncates into row 0
        {0.8004, 0, std::nullopt},                                       // px 250.1 is just off the right edge
        {0.5, -0.013, std::nullopt},                                     // below the bottom edge
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "V " << c.V << ", I " << c.I);
        // A fresh grid wipes the previous case's red point.
        m_chart.drawEmpty();
        m_chart.plot({c.V, c.I, true});
        std::vector<QPoint> reds;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (at(x, y) == red)
                    reds.push_back(QPoint(x, y));
            }
        }
        // Exactly one red pixel, or none for a point outside.
        EXPECT_EQ(reds, c.pixel ? std::vector<QPoint>{*c.pixel} : std::vector<QPoint>{});
    }
}

} // namespace
