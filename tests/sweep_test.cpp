/*
 * Runs the voltage sweep on chosen cells and checks its points, its count of tried candidates, its
 * overflow reports and the fault that ends it. Each test goes through one helper that gathers all
 * four into a single record, so two runs can be compared field by field. The default cell fixes
 * the shape of a normal run, and the Bounded search is then held to the Stepped one bit for bit.
 * The last tests separate faults that stop a run from an overflowing exponential that is only
 * reported.
 */
#include "model/sweep.h"
#include "platform/fpfault.h"
#include "platform/numbertext.h"

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using model::CellParameters;
using model::SearchMode;
using model::SweepPoint;

// The outcome of one run. A set error means that runSweep threw; tried is then still 0, because
// the count is assigned only when the call returns.
struct Sweep {
    std::vector<SweepPoint> points;
    long tried = 0;
    int reports = 0;
    std::optional<std::string> error;
};

// Points are appended from the callback as the sweep produces them, so those found before a fault
// stay in the result after the exception is caught. Only the floating-point fault is caught;
// another exception would fail the test.
Sweep sweep(const CellParameters &p, SearchMode mode = SearchMode::Bounded)
{
    Sweep s;
    fp::LimitedExp exp([&] { ++s.reports; });
    try {
        s.tried = model::runSweep(
            p, exp, [&](const SweepPoint &point) { s.points.push_back(point); }, mode);
    } catch (const fp::FloatingPointError &e) {
        s.error = e.what();
    }
    return s;
}

TEST(Sweep, DefaultCellWalksOneThousandVoltages)
{
    const Sweep s = sweep(CellParameters{});
    ASSERT_FALSE(s.error);
    ASSERT_EQ(s.points.size(), 1000u);
    EXPECT_EQ(s.points.front().V, -0.2);
    EXPECT_LT(s.points.back().V, 0.8);
    EXPECT_GT(s.points.back().V, 0.798);
    // Over 1000 voltages this comes to about 1050 candidates per voltage.
    EXPECT_NEAR(s.tried, 1050000, 5000);

    int nearZero = 0;
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        // From -0.2 to just below 0.8 in 1000 points the step is 0.001, so index 200 falls on
        // zero. Its voltage must be close to 0 but not equal to it, and no other point may come
        // this close.
        if (std::fabs(s.points[i].V) < 4e-7) {
            ++nearZero;
            EXPECT_EQ(i, 200u);
            EXPECT_NE(s.points[i].V, 0.0);
            EXPECT_GT(s.points[i].I, -0.005);
            EXPECT_LT(s.points[i].I, -0.00499);
        }
    }
    EXPECT_EQ(nearZero, 1);

    // The search cannot pass 0.005 A: the top of the sweep is one unconverged current.
    std::size_t firstUnconverged = 0;
    while (s.points[firstUnconverged].converged)
        ++firstUnconverged;
    // Around 76 points at the top fail to converge, which puts the last converged voltage near
    // 0.72 V. The loops below need the split: a constant current after it, a strictly rising one
    // before it.
    EXPECT_NEAR(static_cast<int>(s.points.size() - firstUnconverged), 76, 5);
    for (std::size_t i = firstUnconverged; i < s.points.size(); ++i) {
        EXPECT_FALSE(s.points[i].converged);
        EXPECT_EQ(s.points[i].I, s.points[firstUnconverged].I);
    }
    EXPECT_GT(s.points.back().I, 0.005);
    EXPECT_LT(s.points.back().I, 0.0055);
    for (std::size_t i = 1; i < firstUnconverged; ++i)
        EXPECT_GT(s.points[i].I, s.points[i - 1].I) << i;
}

TEST(Sweep, PhotocurrentBeyondTheFirstCandidateNeverConverges)
{
    CellParameters p;
    // At this photocurrent even the first point fails, and every later one must repeat its
    // current.
    p.Jph = 20e-3;
    const Sweep s = sweep(p);
    ASSERT_EQ(s.points.size(), 1000u);
    EXPECT_NEAR(s.tried, 1050000, 1000);
    for (const SweepPoint &point : s.points) {
        EXPECT_FALSE(point.converged);
        EXPECT_EQ(point.I, s.points.front().I);
    }
}

// Passing over candidates must change nothing: same points to the bit, same candidates
// counted, same fault, same overflow reports as evaluating every candidate.
TEST(Sweep, BoundedSearchEqualsTheStepByStepSearch)
{
    std::vector<CellParameters> cells;
    const CellParameters d;
    // Starts again from the default cell on each call, so a cell differs from it in one field and
    // a mismatch points to that field.
    const auto with = [&](double CellParameters::*field, double value) {
        CellParameters p = d;
        p.*field = value;
        cells.push_back(p);
    };
    cells.push_back(d);
    for (double v : {0.0, 1.0, 3.0, 40.0, 100.0, 2000.0, -10.0})
        with(&CellParameters::Rs, v);
    for (double v : {100.0, 1e3, 1e7, -50.0, -1e5})
        with(&CellParameters::Rsh, v);
    for (double v : {0.5, 1.5, 2.0, -1.0})
        with(&CellParameters::n, v);
    for (double v : {200.0, 350.0, 1000.0})
        with(&CellParameters::T, v);
    // 10.9e-3, 11e-3 and 11.1e-3 lie close together on purpose: they step across a boundary, where
    // passing over candidates could go wrong by one.
    for (double v : {0.0, 1e-3, 5e-3, 10.9e-3, 11e-3, 11.1e-3, 20e-3, -5e-3})
        with(&CellParameters::Jph, v);
    for (double v : {0.0, 1e-16, 1e-10, 1e-6, -1e-13})
        with(&CellParameters::Jo, v);
    for (double v : {0.1, 1.0, 0.0})
        with(&CellParameters::S, v);
    // A residual that falls steeply (a negative shunt below Rs): from above the window it steps
    // over it, from the first voltage on.
    CellParameters falling = d;
    falling.Rs = 100;
    falling.Rsh = -1;
    cells.push_back(falling);
    // The seed is fixed, so repeated runs with the same standard library draw the same cells. The
    // draws are taken in statement order; adding or moving one changes all the values after it.
    std::mt19937_64 random(2026);
    const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    for (int i = 0; i < 16; ++i) {
        CellParameters p;
        p.S = uniform(0.05, 2);
        // Drawn by exponent, so each decade from 1e-16 to 1e-8 is equally likely; Rsh below is
        // drawn the same way from 10 to 1e7.
        p.Jo = std::pow(10.0, uniform(-16, -8));
        // Dividing by S bounds the product Jph * S instead of Jph. With a draw of 0.02 and S =
        // 0.05, Jph is 0.2 and the product 0.01, the largest for any area.
        p.Jph = uniform(0, 0.02) / p.S * 0.5;
        p.Rs = uniform(0, 60);
        p.Rsh = std::pow(10.0, uniform(1, 7));
        p.n = uniform(0.8, 2.5);
        p.T = uniform(200, 400);
        cells.push_back(p);
    }

    for (const CellParameters &p : cells) {
        const Sweep bounded = sweep(p, SearchMode::Bounded);
        const Sweep stepped = sweep(p, SearchMode::Stepped);
        using fp::shortestText;
        const std::string cell = "S=" + shortestText(p.S) + " Jo=" + shortestText(p.Jo) +
                                 " Jph=" + shortestText(p.Jph) + " Rs=" + shortestText(p.Rs) +
                                 " Rsh=" + shortestText(p.Rsh) + " n=" + shortestText(p.n) + " T=" + shortestText(p.T);
        EXPECT_EQ(bounded.error, stepped.error) << cell;
        EXPECT_EQ(bounded.tried, stepped.tried) << cell;
        EXPECT_EQ(bounded.reports, stepped.reports) << cell;
        // Stops the test on a mismatch, since the loop below indexes both vectors with one
        // counter.
        ASSERT_EQ(bounded.points.size(), stepped.points.size()) << cell;
        for (std::size_t i = 0; i < bounded.points.size(); ++i) {
            // Bits are compared rather than values, so 0.0 and -0.0 count as different and a NaN
            // equals the same NaN.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(bounded.points[i].V),
                      std::bit_cast<std::uint64_t>(stepped.points[i].V));
            ASSERT_EQ(std::bit_cast<std::uint64_t>(bounded.points[i].I),
                      std::bit_cast<std::uint64_t>(stepped.points[i].I))
                << cell << " point " << i;
            ASSERT_EQ(bounded.points[i].converged, stepped.points[i].converged) << cell << " point " << i;
        }
    }
}

TEST(Sweep, FaultsEndTheRunAtTheFirstFaultingStep)
{
    struct Case {
        const char *what;
        CellParameters p;
        const char *message;
        std::size_t pointsBefore;
    };
    // Sets one field, or two when field2 is given; its null default means that value2 is ignored.
    const auto cell = [](double CellParameters::*field, double value, double CellParameters::*field2 = nullptr,
                         double value2 = 0) {
        CellParameters p;
        p.*field = value;
        if (field2)
            p.*field2 = value2;
        return p;
    };
    // The products choose the fault: n * T of 1e-200 * 1e-200 underflows to 0 and is then divided
    // by, while 1e300 * 1e300 overflows. In the last case the overflowed exponential meets a
    // factor of 0, which is an invalid operation.
    const Case cases[] = {
        {"Rsh = 0", cell(&CellParameters::Rsh, 0), "0 による浮動小数点数除算", 0},
        {"n = 0", cell(&CellParameters::n, 0), "0 による浮動小数点数除算", 0},
        {"T = 0", cell(&CellParameters::T, 0), "0 による浮動小数点数除算", 0},
        {"n*T underflows to 0", cell(&CellParameters::n, 1e-200, &CellParameters::T, 1e-200),
         "0 による浮動小数点数除算", 0},
        {"n*k*T beyond a double", cell(&CellParameters::n, 1e300, &CellParameters::T, 1e300),
         "浮動小数点数のオーバーフロー", 0},
        {"Jo*S beyond a double", cell(&CellParameters::Jo, 1e300, &CellParameters::S, 1e300),
         "浮動小数点数のオーバーフロー", 0},
        {"a/b beyond a double",
         [] {
             // n * T is 1e-300, small but not 0, so this must end in the overflow of a quotient
             // and not in a division by zero.
             CellParameters p;
             p.n = 1e-290;
             p.T = 1e-10;
             p.Rs = 1e10;
             return p;
         }(),
         "浮動小数点数のオーバーフロー", 0},
        {"exp overflow times Io = 0", cell(&CellParameters::Rs, 5000, &CellParameters::Jo, 0),
         "不正な浮動小数点数演算命令", 0},
    };
    for (const Case &c : cases) {
        const Sweep s = sweep(c.p);
        // A run without a fault gives a text that matches no expected message, so it fails
        // readably.
        EXPECT_EQ(s.error.value_or("no fault"), c.message) << c.what;
        EXPECT_EQ(s.points.size(), c.pointsBefore) << c.what;
    }
}

TEST(Sweep, OverflowingExponentialIsReportedOnceAndTheRunGoesOn)
{
    CellParameters p;
    // The same Rs as in the invalid-operation case above, but with the default Jo instead of 0.
    // The overflow is then no fault: one report for the whole run, and all 1000 points.
    p.Rs = 5000;
    const Sweep s = sweep(p);
    EXPECT_FALSE(s.error);
    EXPECT_EQ(s.reports, 1);
    EXPECT_EQ(s.points.size(), 1000u);
}

} // namespace
