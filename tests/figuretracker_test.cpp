/*
 * Feeds short sequences of voltage and current points to a tracker and checks the figures it holds
 * as they arrive. Current is negative while the cell delivers power, so a sweep crosses zero
 * upwards at Voc. Voc, Roc, Isc, Rsc and Pmax are read straight after the points, whereas fill
 * factor and efficiency are read only after finish(), which needs the cell's area and throws when
 * a figure it divides by is zero. The order of points matters, because crossings come from
 * neighbouring pairs.
 */
#include "model/figuretracker.h"
#include "platform/fpfault.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

using model::FigureTracker;
using Points = std::vector<std::pair<double, double>>;

FigureTracker track(const Points &points)
{
    FigureTracker t;
    t.reset();
    for (const auto &[V, I] : points)
        t.addPoint(V, I);
    return t;
}

TEST(FigureTracker, OpenCircuitVoltageIsTheZeroCrossingOfTheCrossingPair)
{
    const FigureTracker t = track({{0.654, -0.0001}, {0.655, -0.00002}, {0.656, 0.00006}, {0.657, 0.00015}});
    // The chord from (0.655, -2e-5) to (0.656, 6e-5) crosses zero a quarter of the way along.
    EXPECT_NEAR(t.figures().Voc, 0.65525, 1e-15);
    EXPECT_NEAR(t.figures().Roc, 0.001 / 0.00008, 1e-9);
}

TEST(FigureTracker, LaterPointsAboveZeroLeaveVocUntilANewPointBelowZero)
{
    FigureTracker t = track({{0.5, -0.0001}, {0.6, 0.0001}, {0.7, 0.00015}});
    EXPECT_NEAR(t.figures().Voc, 0.55, 1e-15);
    t.addPoint(0.8, -0.0001);
    t.addPoint(0.9, 0.0001);
    EXPECT_NEAR(t.figures().Voc, 0.85, 1e-15);
}

TEST(FigureTracker, WithoutAPointBelowZeroVocIsTheLastPointAboveZero)
{
    // The point at -0.01 A forms no crossing pair with the next one, and the point at 0.0003 A
    // does not move Voc from 0.401. Currents that far from zero are thus left out of the search
    // for Voc.
    const FigureTracker t = track({{0.3, -0.01}, {0.4, 0.00005}, {0.401, 0.00019}, {0.402, 0.0003}});
    EXPECT_EQ(t.figures().Voc, 0.401);
}

TEST(FigureTracker, ShortCircuitFigures)
{
    const FigureTracker t =
        track({{-0.001, -0.0050001}, {-0.0005, -0.005}, {1e-16, -0.0049990}, {0.0005, -0.0049980}, {0.2, -0.004}});
    EXPECT_EQ(t.figures().Isc, 0.0049990);
    // The last point below 0 V pairs with the first above it; later points above 0 V do not count.
    EXPECT_NEAR(t.figures().Rsc, (1e-16 + 0.0005) / (-0.0049990 + 0.005), 1e-6);
    EXPECT_DOUBLE_EQ(t.figures().Pmax, 0.2 * 0.004);
}

TEST(FigureTracker, PowerNeverGoesBelowZero)
{
    const FigureTracker t = track({{-0.1, -0.001}, {0.1, 0.001}});
    EXPECT_EQ(t.figures().Pmax, 0.0);
}

TEST(FigureTracker, FinishFaultsOnAMissingFigure)
{
    const auto finishFault = [](const Points &points, double S) -> std::optional<fp::Fault> {
        FigureTracker t = track(points);
        try {
            t.finish(S);
        } catch (const fp::FloatingPointError &e) {
            return e.fault();
        }
        return std::nullopt;
    };
    const Points delivering = {{1e-17, -0.005}, {0.5, -0.004}, {0.6, -0.0001}, {0.601, 0.0001}};
    EXPECT_EQ(finishFault(delivering, 0.5), std::nullopt);
    EXPECT_EQ(finishFault(delivering, 0), fp::Fault::DivisionByZero);
    EXPECT_EQ(finishFault({{1e-17, -0.005}, {0.5, -0.004}}, 0.5), fp::Fault::DivisionByZero) << "no Voc";
    EXPECT_EQ(finishFault({{0.5, -0.004}, {0.6, -0.0001}, {0.601, 0.0001}}, 0.5), fp::Fault::DivisionByZero)
        << "no Isc";
    // With no points the power is zero as well, so the division is 0 / 0 and invalid; the cases
    // above divide a power of 0.002 W by zero.
    EXPECT_EQ(finishFault({}, 0.5), fp::Fault::InvalidOperation) << "nothing at all";
}

TEST(FigureTracker, FinishComputesFillFactorAndEfficiency)
{
    FigureTracker t = track({{1e-17, -0.005}, {0.5, -0.004}, {0.6, -0.0001}, {0.601, 0.0001}});
    t.finish(0.5);
    EXPECT_DOUBLE_EQ(t.figures().FF, 0.002 / (0.6005 * 0.005));
    EXPECT_DOUBLE_EQ(t.figures().efficiency, 0.002 * 100 / (0.1 * 0.5));
}

TEST(FigureTracker, ResetStartsOver)
{
    FigureTracker t = track({{1e-17, -0.005}, {0.5, -0.004}, {0.6, -0.0001}, {0.601, 0.0001}});
    t.reset();
    EXPECT_EQ(t.figures().Voc, 0.0);
    EXPECT_EQ(t.figures().Pmax, 0.0);
    // Had the point at 0.6 V survived the reset, the chord to this one would put Voc at 0.65.
    t.addPoint(0.7, 0.0001);
    EXPECT_EQ(t.figures().Voc, 0.7) << "the point below zero was forgotten";
}

} // namespace
