#include "chart/curvechart.h"
#include "platform/fpfault.h"
#include "tests/recordingsurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

using Calls = std::vector<std::string>;

// The grid's move/line pairs for the given line positions, drawn with the pen `pen`.
Calls gridCalls(const std::vector<int> &columns, const std::vector<int> &rows, int W, int H, const std::string &pen)
{
    Calls calls;
    for (int x : columns) {
        calls.push_back("move " + std::to_string(x) + " 0");
        calls.push_back("line " + std::to_string(x) + " " + std::to_string(H) + " " + pen);
    }
    for (int y : rows) {
        calls.push_back("move 0 " + std::to_string(y));
        calls.push_back("line " + std::to_string(W) + " " + std::to_string(y) + " " + pen);
    }
    return calls;
}

// The calls between the grid's "pen blue" and the axes' "width 2".
Calls gridPart(const Calls &calls)
{
    // The second search starts at the first hit, so a "width 2" before the grid is not taken for
    // its end. With no "pen blue" both iterators are the end, and the check below keeps first + 1
    // from stepping past it.
    const auto first = std::find(calls.begin(), calls.end(), "pen blue");
    const auto last = std::find(first, calls.end(), "width 2");
    return first == calls.end() ? Calls{} : Calls(first + 1, last);
}

TEST(ChartGeometry, HoldsExtendedProductsOfTheSize)
{
    struct Case {
        double W, H;
        double gridX, gridY, r, s, xs, ys;
    };
    // Double factors would give 0.1 * 3 = 0.30000000000000004, 0.2 * 3 = 0.6000000000000001
    // and 23 * (1 / 30) = 0.7666666666666666.
    const Case cases[] = {
        {250, 250, 25, 25, 50, 50, 250.0 / 30, 250.0 / 30},
        {3, 12, 0.3, 1.2, 0.6, 2.4, 0.1, 0.4},
        {23, 31, 2.3, 3.1, 4.6, 6.2, 0.7666666666666667, 1.0333333333333334},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << " x " << c.H);
        const chart::ChartGeometry g(c.W, c.H);
        // EXPECT_EQ allows no tolerance here, so a result one unit off in the last place fails.
        // For W = 3 the expected values are 3 / 10 = 0.3, 3 / 5 = 0.6 and 3 / 30 = 0.1.
        EXPECT_EQ(g.gridX, c.gridX);
        EXPECT_EQ(g.gridY, c.gridY);
        EXPECT_EQ(g.r, c.r);
        EXPECT_EQ(g.s, c.s);
        EXPECT_EQ(g.xs, c.xs);
        EXPECT_EQ(g.ys, c.ys);
    }
}

TEST(CurveChart, DrawsFrameGridAxesAndCaptionsInOrder)
{
    RecordingSurface surface;
    chart::CurveChart chart(surface, 250, 250);
    chart.drawEmpty();

    Calls expected = {"brush white", "rectangle 0 0 250 250 black/1", "pen blue"};
    std::vector<int> columns;
    std::vector<int> rows;
    // Columns start at 0 and reach the edge at 250, eleven lines.
    for (int x = 0; x <= 250; x += 25)
        columns.push_back(x);
    // Rows start at 1, not 0, so the last is 226: the next, 251, is already outside.
    for (int y = 1; y <= 250; y += 25)
        rows.push_back(y);
    const Calls grid = gridCalls(columns, rows, 250, 250, "blue/1");
    expected.insert(expected.end(), grid.begin(), grid.end());
    expected.insert(expected.end(), {
                                        "width 2",
                                        "move 0 50",
                                        "line 250 50 blue/2",
                                        "move 50 0",
                                        "line 50 250 blue/2",
                                        "width 1",
                                        "text 40 55 0",
                                        "text 220 55 V [V]",
                                        "text 10 10 I [mA]",
                                    });
    EXPECT_EQ(surface.calls, expected);
}

TEST(CurveChart, GridWalksTheHeldRunningSum)
{
    struct Case {
        int W, H;
        std::vector<int> columns;
        std::vector<int> rows;
    };
    // At 12 pixels the running sum ends at 11.999..., one step short of the edge, and at 7 it
    // passes the edge after ten lines; a zero size draws its one line at 0 and stops.
    const Case cases[] = {
        {12, 7, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11}, {1, 1, 2, 3, 3, 4, 5, 5, 6}},
        {7, 12, {0, 0, 1, 2, 2, 3, 4, 4, 5, 6}, {1, 2, 3, 4, 5, 7, 8, 9, 10, 11}},
        {0, 0, {0}, {}},
    };
    // For width 12 the step is 1.2, and truncating 0, 1.2, 2.4, 3.6, 4.8, 6.0 gives 0, 1, 2, 3, 4,
    // 6, which is why 5 is absent. For height 7 the rows run 1, 1.7, 2.4 up to 6.6, so pixel 1 is
    // drawn twice.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << " x " << c.H);
        RecordingSurface surface;
        chart::CurveChart chart(surface, c.W, c.H);
        chart.drawEmpty();
        EXPECT_EQ(gridPart(surface.calls), gridCalls(c.columns, c.rows, c.W, c.H, "blue/1"));
    }
}

TEST(CurveChart, FrameTakesThePenAsLeftAndTheGridLeavesItBlue)
{
    RecordingSurface surface;
    surface.pen = chart::red;
    surface.penWidth = 3;
    chart::CurveChart chart(surface, 250, 250);

    chart.drawEmpty();
    // Index 1 is the frame, after "brush white"; index 4 is the first grid line, after "pen blue"
    // and "move 0 0".
    EXPECT_EQ(surface.calls[1], "rectangle 0 0 250 250 red/3");
    EXPECT_EQ(surface.calls[4], "line 0 250 blue/3") << "the grid keeps the width it found";
    EXPECT_EQ(surface.pen, chart::blue);
    EXPECT_EQ(surface.penWidth, 1);

    // Only the record is emptied. The pen stays blue with width 1, as the axes left it, so the
    // second frame is drawn differently from the first.
    surface.calls.clear();
    chart.drawEmpty();
    EXPECT_EQ(surface.calls[1], "rectangle 0 0 250 250 blue/1");
}

TEST(CurveChart, PlotsTheTruncatedHeldCoordinates)
{
    struct Case {
        double V, I;
        const char *call;
    };
    // The extended evaluation decides the pixel where a double one would not: -0.192 V lands
    // at 1.99999999999999556 (double: 2.0), -8.28 mA at 188.0 (double: 187.99999999999997).
    const Case cases[] = {
        {0, 0, "pixel 50 50 red"},         {0, -0.005, "pixel 50 133 red"},
        {-0.192, 0, "pixel 1 50 red"},     {0, -0.00828, "pixel 50 188 red"},
        {0, -0.00414, "pixel 50 119 red"}, {-0.2, 0, "pixel 0 50 red"},
        {-0.202, 0, "pixel 0 50 red"},     {0.8004, 0, "pixel 250 50 red"},
        {0, 0.0030001, "pixel 50 0 red"},  {-3e16, 5e14, "pixel -7500000000000000000 -8333333333333334016 red"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "V " << c.V << ", I " << c.I);
        RecordingSurface surface;
        chart::CurveChart chart(surface, 250, 250);
        chart.plot({c.V, c.I, true});
        EXPECT_EQ(surface.calls, Calls{c.call});
        EXPECT_EQ(surface.pen, chart::black) << "plotting leaves the pen alone";
    }
}

TEST(CurveChart, FaultsOnCoordinatesNoPixelCanHold)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double V, I;
        fp::Fault fault;
    };
    const Case cases[] = {
        {0, inf, fp::Fault::InvalidOperation},   {0, -inf, fp::Fault::InvalidOperation},
        {inf, 0, fp::Fault::InvalidOperation},   {nan, 0, fp::Fault::InvalidOperation},
        {0, nan, fp::Fault::InvalidOperation},   {1e18, 0, fp::Fault::InvalidOperation}, // px 2.5e20, beyond 2^63
        {0, -1e17, fp::Fault::InvalidOperation},                                         // py 1.7e19
        {1e308, 0, fp::Fault::Overflow}, // px is finite in extended, too large for a double
        {0, -1e308, fp::Fault::Overflow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "V " << c.V << ", I " << c.I);
        RecordingSurface surface;
        chart::CurveChart chart(surface, 250, 250);
        // Stays empty if plot returns normally, and an empty optional differs from any expected
        // fault, so a missing exception fails the comparison below.
        std::optional<fp::Fault> fault;
        try {
            chart.plot({c.V, c.I, true});
        } catch (const fp::FloatingPointError &e) {
            fault = e.fault();
        }
        EXPECT_EQ(fault, c.fault);
        // The fault has to come before the first drawing call, so that a refused point leaves no
        // trace on the surface.
        EXPECT_TRUE(surface.calls.empty());
    }
}

} // namespace
