// The plots' arithmetic without any chart: round axis ranges, unit prefixes, label placement
// and the thinning of long data.

#include "plot/clipping.h"
#include "plot/labelplacer.h"
#include "plot/niceaxis.h"
#include "plot/thinning.h"
#include "plot/unitscale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using plot::AxisRange;

// A step is round when it is 1, 2, 2.5 or 5 times a power of ten.
bool isRound(double step)
{
    // Dividing by the power of ten below the step leaves its mantissa: 0.25 has log10 -0.602,
    // floor -1, so 0.25 / 0.1 = 2.5. The 1e-12 keeps an exact power of ten from dropping a decade
    // when its logarithm lands a hair below the integer.
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-12));
    // The 10 stands for the same round step as 1; it catches a quotient that still came out one
    // decade too low.
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (std::abs(mantissa - m) < 1e-9)
            return true;
    }
    return false;
}

bool onTick(double value, double step)
{
    // The tolerance grows with the number of ticks, since the rounding error of the quotient does
    // too. Near zero the 1.0 keeps it from shrinking to nothing.
    const double ticks = value / step;
    return std::abs(ticks - std::round(ticks)) < 1e-9 * std::max(1.0, std::abs(ticks));
}

int intervals(const AxisRange &r)
{
    // Rounded, not truncated: a quotient of 5.9999999 must count as 6. For ends off the ticks this
    // gives only the nearest count, so callers check onTick separately where it matters.
    return static_cast<int>(std::lround((r.max - r.min) / r.step));
}

struct Span {
    double low, high;
};

// Besides ordinary spans these hold the awkward ones: zero width at a value and at 0, wholly
// negative, tiny, very lopsided, and {3, 1} with its ends swapped.
const Span spans[] = {{0, 5.5e-3},    {-1.2e-3, 5.5e-3}, {-0.2, 0.8},     {0.6553, 0.6553},  {0, 0},    {-7, -3},
                      {1e-14, 3e-14}, {-1e6, 17.3},      {0.123, 0.1234}, {-2.5e-9, 2.5e-9}, {0.1, 10}, {3, 1}};

TEST(NiceRange, CoversTheSpanWithRoundEndsAndFourToEightIntervals)
{
    for (const Span &s : spans) {
        const AxisRange r = plot::niceRange(s.low, s.high);
        SCOPED_TRACE(testing::Message() << s.low << " .. " << s.high << " -> " << r.min << " .. " << r.max);
        // Ends may miss the data by rounding, far less than a pixel.
        const double rounding = 1e-9 * r.step;
        // The std::min and std::max put swapped ends in order, so {3, 1} must be covered just as 1
        // .. 3 would be.
        EXPECT_LE(r.min, std::min(s.low, s.high) + rounding);
        EXPECT_GE(r.max, std::max(s.low, s.high) - rounding);
        // Strictly less: a span of zero width such as 0.6553 .. 0.6553 must still open into a real
        // range, or the interval count below would be zero.
        EXPECT_LT(r.min, r.max);
        EXPECT_TRUE(isRound(r.step));
        EXPECT_TRUE(onTick(r.min, r.step) && onTick(r.max, r.step));
        EXPECT_GE(intervals(r), 4);
        EXPECT_LE(intervals(r), 8);
    }
    // Not wasteful: a cell's 0 .. 5.5 mA gets 0 .. 6 mA, not 0 .. 10.
    const AxisRange cell = plot::niceRange(0, 5.5);
    EXPECT_DOUBLE_EQ(cell.min, 0);
    EXPECT_DOUBLE_EQ(cell.max, 6);
}

TEST(ZeroAlignedRanges, ShareTheIntervalsAndTheZeroTick)
{
    // The pairs differ widely in scale and in their share below zero. In {-1e-9, 1e-9} against {0,
    // 3} the second has nothing negative, yet its axis must reach below zero to keep the zeros
    // level.
    const Span pairs[][2] = {{{-1.4, 5.5}, {-1.0, 2.9}},
                             {{0, 5.5}, {-1.0, 2.9}},
                             {{-0.9, 3.85}, {-20, 68}},
                             {{-1e-9, 1e-9}, {0, 3}},
                             {{0, 0}, {0, 0}}};
    for (const auto &pair : pairs) {
        const auto [a, b] = plot::zeroAlignedRanges(pair[0].low, pair[0].high, pair[1].low, pair[1].high);
        SCOPED_TRACE(testing::Message() << a.min << " .. " << a.max << " | " << b.min << " .. " << b.max);
        // No rounding allowance here, unlike for niceRange: the ends must enclose the data
        // exactly.
        EXPECT_LE(a.min, std::min(pair[0].low, 0.0));
        EXPECT_GE(a.max, pair[0].high);
        EXPECT_LE(b.min, std::min(pair[1].low, 0.0));
        EXPECT_GE(b.max, pair[1].high);
        EXPECT_TRUE(isRound(a.step) && isRound(b.step));
        // Equal counts let the grid lines of one axis serve the other. For example -2 .. 6 by 2
        // and -1 .. 3 by 1 both have 4 intervals, with zero one step up.
        EXPECT_EQ(intervals(a), intervals(b));
        // The zero lies on the same tick of both: as many steps above the bottom.
        EXPECT_EQ(std::lround(-a.min / a.step), std::lround(-b.min / b.step));
        // The rounding in the check above would hide a zero lying between two ticks; a bottom that
        // is a whole number of steps from zero rules that out.
        EXPECT_TRUE(onTick(a.min, a.step) && onTick(b.min, b.step));
    }
}

TEST(OtherRanges, TightDecadeAndSymmetric)
{
    // A tight range ends exactly at the data, hence EXPECT_EQ without tolerance. Only the step is
    // round, so the ends need not lie on ticks.
    const AxisRange tight = plot::tightRange(-0.2, 22.7);
    EXPECT_EQ(tight.min, -0.2);
    EXPECT_EQ(tight.max, 22.7);
    EXPECT_TRUE(isRound(tight.step));
    EXPECT_GE(intervals(tight), 3);

    // Ends move outward to whole powers of ten: 3e-14 goes down to 1e-14 and 2e-10 up to 1e-9.
    const AxisRange decades = plot::decadeRange(3e-14, 2e-10);
    EXPECT_DOUBLE_EQ(decades.min, 1e-14);
    EXPECT_DOUBLE_EQ(decades.max, 1e-9);
    // Ends already on a power of ten must stay put; an inexact logarithm could otherwise add an
    // empty decade on either side.
    const AxisRange exact = plot::decadeRange(1e-14, 1e-10);
    EXPECT_DOUBLE_EQ(exact.min, 1e-14);
    EXPECT_DOUBLE_EQ(exact.max, 1e-10);
    const AxisRange within = plot::decadeRange(2, 8);
    EXPECT_DOUBLE_EQ(within.min, 1);
    EXPECT_DOUBLE_EQ(within.max, 10);

    // The half-width 12.3 rounds up to 20 and the step equals it, which leaves three ticks: -20, 0
    // and 20.
    const AxisRange around = plot::symmetricRange(12.3);
    EXPECT_DOUBLE_EQ(around.min, -20);
    EXPECT_DOUBLE_EQ(around.max, 20);
    EXPECT_DOUBLE_EQ(around.step, 20);
}

TEST(TickDecimals, WriteEveryTickExactly)
{
    EXPECT_EQ(plot::tickDecimals({0, 6, 1}), 0);
    EXPECT_EQ(plot::tickDecimals({-0.2, 0.8, 0.2}), 1);
    // The size of the step alone is not enough: 0.25 lies in the tenths but needs two decimals, or
    // its ticks would read 0.3, 0.5, 0.8.
    EXPECT_EQ(plot::tickDecimals({0, 1, 0.25}), 2);
    EXPECT_EQ(plot::tickDecimals({0, 50, 10}), 0);
    // A nearly constant figure (a short-circuit current in mA over a study) has tiny steps.
    EXPECT_EQ(plot::tickDecimals({4.9989999, 4.9990002, 5e-8}), 8);
    // 2.5e-7 is 0.00000025, so the second digit of the mantissa again costs one decimal more than
    // its magnitude suggests.
    EXPECT_EQ(plot::tickDecimals({0, 2e-6, 2.5e-7}), 8);
}

TEST(UnitScale, PrefixesOnlyOutsideTheComfortableRange)
{
    struct Case {
        double largest;
        const char *prefix;
    };
    // The cases sit close to the switching points: 0.099 already takes a prefix, 9999 does not
    // yet. Zero has no magnitude to scale and stays plain, and -6e-3 is judged by its absolute
    // value.
    const Case cases[] = {{0.8, ""},  {5.5e-3, "m"}, {0.099, "m"}, {4.5e-5, "µ"}, {3e-10, "p"}, {17.3, ""},
                          {9999, ""}, {5e4, "k"},    {2e7, "M"},   {0, ""},       {-6e-3, "m"}};
    for (const Case &c : cases) {
        const plot::UnitScale scale = plot::unitScaleFor(c.largest);
        EXPECT_EQ(scale.prefix, QString::fromUtf8(c.prefix)) << c.largest;
        if (c.largest != 0) {
            // The factor multiplies the value into the prefixed unit: 5.5e-3 becomes 5.5 with "m",
            // 5e4 becomes 50 with "k".
            const double shown = std::abs(c.largest) * scale.factor;
            EXPECT_GE(shown, 0.099) << c.largest;
            EXPECT_LT(shown, 1e4) << c.largest;
        }
    }
    EXPECT_EQ(plot::axisTitle("I", plot::unitScaleFor(5e-3), "A"), QStringLiteral("I [mA]"));
    // An empty unit drops the brackets altogether, and a default scale adds no prefix.
    EXPECT_EQ(plot::axisTitle("FF", {}, ""), QStringLiteral("FF"));
    EXPECT_EQ(plot::axisTitle("Jo", {}, "A/cm^2"), QStringLiteral("Jo [A/cm²]"));
    // Three significant digits, not three decimals: 0.656006 gives 0.656, 62.07 gives 62.1, and 5
    // keeps its zeros as 5.00.
    EXPECT_EQ(plot::quantityText(0.656006, {}, "V"), QStringLiteral("0.656 V"));
    EXPECT_EQ(plot::quantityText(5e-3, plot::unitScaleFor(5e-3), "A"), QStringLiteral("5.00 mA"));
    EXPECT_EQ(plot::quantityText(62.07, {}, "W"), QStringLiteral("62.1 W"));
    EXPECT_TRUE(plot::takesPrefix("Ω") && plot::takesPrefix("A/cm^2"));
    EXPECT_FALSE(plot::takesPrefix("%") || plot::takesPrefix("cm^2") || plot::takesPrefix("K"));
}

TEST(LabelPlacer, LabelsStayInsideAndClearOfEachOtherAndOfTheCurve)
{
    // The area ends at x = 750, so a label 120 wide cannot simply go to the right of a mark at
    // 700: it would reach 820.
    const QRectF bounds(50, 50, 700, 500);
    // Three marks close together near the top right corner, a curve running through them.
    const std::vector<plot::LabelRequest> labels{{{700, 80}, {120, 20}}, {{690, 95}, {120, 20}}, {{710, 110}, {90, 20}}};
    QPolygonF curve;
    for (int x = 50; x <= 750; x += 5)
        curve << QPointF(x, 90 + (x - 50) * 0.05);
    const std::vector<QRectF> boxes = plot::placeLabels(labels, {curve}, bounds);
    // An assertion that stops the test, because the loop uses one index for both the boxes and the
    // labels.
    ASSERT_EQ(boxes.size(), labels.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(bounds.contains(boxes[i])) << i;
        EXPECT_EQ(boxes[i].size(), labels[i].size) << i;
        // Comparing with earlier boxes only visits each pair once. Boxes that merely share an edge
        // do not count as intersecting.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " " << j;
    }
    // With room, the first label leaves the curve alone.
    for (qsizetype k = 1; k < curve.size(); ++k)
        EXPECT_FALSE(boxes[0].contains(curve[k]));
}

TEST(Clipping, KeepsThePiecesOfALineInsideTheRectangle)
{
    const QRectF box(QPointF(0, 0), QPointF(10, 10));
    // In, out through the right side, back in, ending outside below.
    const QList<QPointF> line{{1, 1}, {5, 5}, {15, 5}, {5, 8}, {5, 20}};
    const std::vector<QList<QPointF>> runs = plot::clipPolyline(line, box);
    // The stretch outside must split the line in two; joined into one run it would draw a false
    // stroke along the right side.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (QList<QPointF>{{1, 1}, {5, 5}, {10, 5}}));
    ASSERT_EQ(runs[1].size(), 3);
    EXPECT_NEAR(runs[1][0].x(), 10, 1e-12);
    // The way back from (15, 5) to (5, 8) crosses x = 10 halfway, so y is 5 + 1.5 = 6.5.
    EXPECT_NEAR(runs[1][0].y(), 6.5, 1e-12);
    EXPECT_EQ(runs[1][1], QPointF(5, 8));
    EXPECT_EQ(runs[1][2], QPointF(5, 10));
    // A line passing by, and one crossing without a point inside.
    EXPECT_TRUE(plot::clipPolyline({{-5, -5}, {-1, 20}}, box).empty());
    // Both ends lie outside, so testing the points alone would lose this line; the cut has to be
    // worked out from the segment.
    EXPECT_EQ(plot::clipPolyline({{-10, 5}, {20, 5}}, box), (std::vector<QList<QPointF>>{{{0, 5}, {10, 5}}}));
    EXPECT_FALSE(plot::clipSegment({11, 0}, {20, 9}, box));
    EXPECT_TRUE(plot::clipSegment({10, 10}, {20, 20}, box)); // touching a corner counts
}

TEST(Thinning, KeepsShortDataAndTheExtremesOfLongData)
{
    const AxisRange x{0, 1, 0.2};
    QList<QPointF> few{{0, 1}, {0.5, 2}, {1, 3}};
    EXPECT_EQ(plot::thinLine(few, x), few);

    // A million points zigzagging between -1 and 1: each column still reaches both.
    QList<QPointF> zigzag;
    // Far more points than columns, so each column receives several full zigzags of seven points,
    // with both a 1 and a -1 among them.
    const int count = 1000000;
    for (int i = 0; i < count; ++i)
        zigzag.append(QPointF(double(i) / (count - 1), (i % 7 == 0) ? 1.0 : (i % 7 == 3 ? -1.0 : 0.0)));
    const QList<QPointF> thin = plot::thinLine(zigzag, x);
    // The bound allows four points per column and four more, however long the data is.
    EXPECT_LE(thin.size(), 4 * plot::thinningResolution + 4);
    EXPECT_EQ(thin.front(), zigzag.front());
    EXPECT_EQ(thin.back(), zigzag.back());
    // One slot more than there are columns: the last point has x = 1, whose index is
    // thinningResolution itself. The check below leaves that slot out, as a single point cannot
    // reach both extremes.
    std::vector<bool> high(plot::thinningResolution + 1), low(plot::thinningResolution + 1);
    for (const QPointF &p : thin) {
        const auto column = static_cast<std::size_t>(p.x() * plot::thinningResolution);
        // Exact comparison works only if thinning picks original points; averaged ones would miss
        // 1 and -1.
        high[column] = high[column] || p.y() == 1.0;
        low[column] = low[column] || p.y() == -1.0;
    }
    for (int column = 0; column < plot::thinningResolution; ++column)
        ASSERT_TRUE(high[column] && low[column]) << column;
    for (qsizetype i = 1; i < thin.size(); ++i)
        ASSERT_LE(thin[i - 1].x(), thin[i].x()) << "the line keeps its order";

    // Scattered points: one per cell, but every occupied cell keeps one.
    QList<QPointF> cloud;
    // The remainder gives the column and the integer division the row, so the million points fill
    // a 1000 x 1000 grid without duplicates.
    for (int i = 0; i < count; ++i)
        cloud.append(QPointF((i % 1000) / 1000.0, (i / 1000) / 1000.0));
    const QList<QPointF> thinCloud = plot::thinScatter(cloud, x, x);
    EXPECT_EQ(thinCloud.size(), count); // a 1000 x 1000 grid is coarser than the cells
    // The opposite extreme: a million equal points share one cell and must shrink to a single
    // point.
    QList<QPointF> pile(count, QPointF(0.5, 0.5));
    EXPECT_EQ(plot::thinScatter(pile, x, x).size(), 1);
}

} // namespace
