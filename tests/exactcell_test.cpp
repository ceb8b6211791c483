/*
 * Checks the one-diode solver ExactCell, the voltage ranges it is sampled on, and the errors it
 * throws for parameters it refuses. Values are compared in three ways: against a 50-digit
 * bisection solution, against each other (curve points, slices and batches against current()), and
 * against inequalities that a solar cell's figures must obey. The named cells come from a shared
 * table, and the comparisons with the reference feed their largest error into a common record.
 * Current tolerances are scaled by the larger of the current itself and photocurrent plus
 * saturation current, because near open circuit the current is a small difference of large terms.
 */
#include "model/cellmodel.h"
#include "model/characteristicrun.h"
#include "model/exactcell.h"
#include "platform/numbertext.h"
#include "tests/exactcells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using mirelka_test::HP;
using mirelka_test::Reference;
using model::CellParameters;
using model::ExactCell;

using Cell = mirelka_test::ExactCase;
using mirelka_test::expectClose;
using mirelka_test::expectCurrent;
using mirelka_test::relative;

const std::vector<Cell> &cells()
{
    return mirelka_test::oneDiodeCells();
}

// Voltages from far reverse to far forward, where the closed form's exponential lies far
// beyond a double and only its logarithm is taken.
std::vector<double> probeVoltages(const Cell &c, double Voc)
{
    // A dark cell has Voc = 0, so without the floor of 0.5 V every multiple below would collapse
    // to 0 V.
    const double knee = std::max(Voc, 0.5);
    std::vector<double> V = {-1e4, -1e3, -50, -5, -1, -0.2, 0, 1e-9, 1e-3};
    // The factors crowd around 1 because the current changes sign at Voc, where cancellation is
    // strongest.
    for (double f : {0.25, 0.5, 0.8, 0.9, 0.99, 0.999999, 1.0, 1.000001, 1.01, 1.1, 1.5, 2.0, 3.0})
        V.push_back(f * knee);
    // With Rs = 0 the current at 20 V would be e^770 A: stop where it still is a double.
    const double thermal = model::thermalVoltage(c.p.n, c.p.T);
    // A series resistance limits the current, so cells with Rs > 0 take all four multiples.
    // Without it the exponent is V / thermal: with a knee of 0.6 V and 0.0259 V thermal, 10 gives
    // about 232 and stays, while 40 gives about 927 and is dropped.
    for (double far : {10.0, 40.0, 200.0, 1e4})
        if (c.p.Rs > 0 || far * knee / thermal < 600)
            V.push_back(far * knee);
    // Gives cells without series resistance one point right at the limit, about e^600 or 1e260
    // times the saturation current, even when the far multiples were dropped.
    if (c.p.Rs == 0)
        V.push_back(600 * thermal);
    return V;
}

// For each voltage the reference current is found first; the slope and the way back to a voltage
// are then taken at that current, so current(), conductance() and voltage() are each judged on
// their own.
TEST(ExactCell, CurrentsVoltagesAndSlopesMatchAHighPrecisionSolution)
{
    for (const Cell &c : cells()) {
        const ExactCell cell(c.p);
        const Reference ref(c.p);
        for (double V : probeVoltages(c, cell.figures().Voc)) {
            const std::string where = std::string(c.name) + " at " + fp::shortestText(V) + " V";
            const HP I = ref.current(V);
            expectCurrent(cell.current(V), I, ref, where + " current");
            // The reference gives dV/dI, so the conductance expected below is its reciprocal.
            const HP slope = ref.slopeResistance(I);
            expectClose(cell.conductance(V), 1 / slope, where + " conductance");
            // The voltage back from the current. It is a sum of the junction voltage and Rs I,
            // and where the curve is flat it is as sensitive to the current as dV/dI says.
            const double Id = static_cast<double>(I);
            if (std::isfinite(Id)) {
                const HP Vback = ref.voltage(Id);
                const HP scale = abs(Vback) + abs(ref.Rs() * Id) + slope * (abs(I) + ref.Iph() + ref.Io());
                const double e = relative(cell.voltage(Id), Vback, scale);
                mirelka_test::worstError.see(e, where + " voltage");
                EXPECT_LE(e, mirelka_test::exactGoal) << where << " voltage";
            }
        }
    }
}

// The curve starts each point from the one before it: every point must still be a solution.
TEST(ExactCell, CurvePointsMatchAHighPrecisionSolution)
{
    struct Range {
        double from, step;
        std::size_t count;
    };
    for (const Cell &c : cells()) {
        const ExactCell cell(c.p);
        const Reference ref(c.p);
        const double Voc = cell.figures().Voc;
        const model::CurveRange d = model::defaultCurveRange(Voc);
        // The second range runs from -2 Voc - 1 to 2 Voc + 1, since 40 steps cover 4 Voc + 2. The
        // added volts keep its step above zero for a dark cell: with Voc = 0 it is 0.05 V from -1
        // to 1.
        const Range ranges[] = {
            {d.from, d.step, d.count},
            {-2 * Voc - 1, (4 * Voc + 2) / 40, 41}, // coarse steps across the knee
            {-1e3, 50, 41},                         // far reverse to far forward
        };
        for (const Range &r : ranges) {
            const std::vector<model::CurvePoint> points = cell.curve(r.from, r.step, r.count);
            ASSERT_EQ(points.size(), r.count);
            // Against the reference at about 40 points and always around open circuit; against
            // the closed form everywhere.
            const std::size_t stride = std::max<std::size_t>(1, r.count / 40);
            // With 1001 points the stride is 25 and the slow reference is asked at indices 0, 25,
            // up to 1000; with 41 points the stride is 1 and it is asked at each of them.
            for (std::size_t i = 0; i < points.size(); ++i) {
                const double V = r.from + static_cast<double>(i) * r.step;
                // Exact equality is meant: a voltage built by adding the step repeatedly would
                // gather rounding and differ from from + i * step.
                ASSERT_EQ(points[i].V, V);
                const std::string where = std::string(c.name) + " curve at " + fp::shortestText(V) + " V";
                const bool nearOpen = std::fabs(V - Voc) < 3 * r.step;
                // Without series resistance the far range reaches exponents where the current no
                // longer fits a double, so there is nothing finite to compare.
                if (c.p.Rs == 0 && V / model::thermalVoltage(c.p.n, c.p.T) > 600)
                    continue;
                if (i % stride == 0 || nearOpen) {
                    expectCurrent(points[i].I, ref.current(V), ref, where);
                } else {
                    const double I = cell.current(V);
                    const double scale = std::max(std::fabs(I), c.p.Jph * c.p.S + c.p.Jo * c.p.S);
                    EXPECT_LE(std::fabs(points[i].I - I), 1e-13 * scale) << where;
                }
            }
        }
    }
}

// Cells drawn over many decades of every parameter: each must give figures that fit
// together, and curves whose points, started from their neighbours far apart, are the
// solutions the closed form gives.
TEST(ExactCell, CellsOverManyDecadesAreConsistent)
{
    // The fixed seed makes a failing cell come back on the next run with the same standard
    // library. The distribution's algorithm is left to the library, so another one may draw
    // different cells.
    std::mt19937_64 random(2024);
    // Draws the exponent uniformly, so each decade is equally likely: decades(-6, 6) falls between
    // 1e-6 and 1e-5 as often as between 1e5 and 1e6.
    const auto decades = [&](double lo, double hi) {
        return std::pow(10.0, std::uniform_real_distribution<double>(lo, hi)(random));
    };
    for (int i = 0; i < 3000; ++i) {
        CellParameters p;
        p.S = decades(-6, 6);
        p.Jo = decades(-30, -2);
        // A forced zero skips its draw, so changing 17 here or 13 below shifts the random sequence
        // and with it the cells that follow. As the two are coprime, a cell with neither
        // photocurrent nor series resistance comes up at i = 0, 221, 442 and so on.
        p.Jph = i % 17 == 0 ? 0 : decades(-12, 1);
        p.Rs = i % 13 == 0 ? 0 : decades(-9, 9);
        p.Rsh = decades(-6, 15);
        p.n = decades(-1, 3);
        p.T = decades(0, 3.3);
        const std::string cell = "S=" + fp::shortestText(p.S) + " Jo=" + fp::shortestText(p.Jo) +
                                 " Jph=" + fp::shortestText(p.Jph) + " Rs=" + fp::shortestText(p.Rs) +
                                 " Rsh=" + fp::shortestText(p.Rsh) + " n=" + fp::shortestText(p.n) +
                                 " T=" + fp::shortestText(p.T);
        const ExactCell c(p);
        const model::ExactFigures f = c.figures();
        const double Iph = p.Jph * p.S, scale = Iph + p.Jo * p.S;
        // A dark cell delivers no power and has no fill factor, so FF is dereferenced only for lit
        // cells.
        if (Iph > 0) {
            ASSERT_TRUE(f.FF) << cell;
            // A quarter is the limit of a straight line from Isc to Voc, whose best point lies at
            // half of each: 0.5 * 0.5 = 0.25. The diode bends the curve outwards from that line,
            // and the small allowance covers rounding when resistance dominates.
            EXPECT_GE(*f.FF, 0.25 * (1 - 1e-12)) << cell;
            EXPECT_LE(*f.FF, 1) << cell;
            EXPECT_GT(f.Vmp, 0) << cell;
            EXPECT_LT(f.Vmp, f.Voc) << cell;
            EXPECT_GT(f.Imp, 0) << cell;
            EXPECT_LT(f.Imp, f.Isc) << cell;
        }
        EXPECT_LE(std::fabs(c.current(f.Voc)), 1e-12 * scale) << cell;
        EXPECT_GT(f.Roc, 0) << cell;
        // The diode conducts more as the junction voltage rises, so dV/dI at short circuit is at
        // least that at open circuit. The two meet for a dark cell, where both are taken at zero
        // current.
        EXPECT_GE(f.Rsc, f.Roc * (1 - 1e-12)) << cell;
        // Forty points reach from -2 Voc - 0.2 to 1.9 Voc + 0.19; the constants keep the step at
        // 0.01 V when Voc is 0.
        const std::vector<model::CurvePoint> points = c.curve(-2 * f.Voc - 0.2, (f.Voc + 0.1) / 10, 40);
        for (const model::CurvePoint &point : points) {
            const double I = c.current(point.V);
            // Equality has to be tried first: two infinite currents are equal, but their
            // difference is NaN and would fail the bound.
            if (point.I != I) { // both may be beyond a double far forward
                EXPECT_LE(std::fabs(point.I - I), 1e-12 * std::max(std::fabs(I), scale)) << cell << " at " << point.V;
            }
        }
    }
}

// A long curve is taken in slices; a slice holds the same voltages and currents as the whole.
TEST(ExactCell, CurveSlicesAreTheWholeCurve)
{
    for (const Cell &c : cells()) {
        const ExactCell cell(c.p);
        const model::CurveRange r = model::defaultCurveRange(cell.figures().Voc);
        const std::vector<model::CurvePoint> whole = cell.curve(r.from, r.step, r.count);
        // Covers the start, an offset of one, the interior, and a slice whose last point is the
        // curve's last.
        for (std::size_t first : {std::size_t(0), std::size_t(1), r.count / 3, r.count - 7}) {
            const std::vector<model::CurvePoint> slice = cell.curve(r.from, r.step, first, 7);
            ASSERT_EQ(slice.size(), 7u);
            for (std::size_t i = 0; i < slice.size(); ++i) {
                // Voltages must agree to the bit, so a slice has to count its steps from r.from
                // and not from its own first voltage. Currents get a tolerance, because a slice's
                // first point has no neighbour to start from.
                EXPECT_EQ(slice[i].V, whole[first + i].V) << c.name;
                const double scale = std::max(std::fabs(whole[first + i].I), c.p.Jph * c.p.S + c.p.Jo * c.p.S);
                EXPECT_LE(std::fabs(slice[i].I - whole[first + i].I), 1e-13 * scale) << c.name << " point " << first + i;
            }
        }
    }
}

// A cell given by its currents and thermal voltage is the same cell, figure for figure, and
// currents at voltages in any order are those of current() within its rounding.
TEST(ExactCell, CellFromCurrentsAndCurrentsInAnyOrder)
{
    for (const Cell &c : cells()) {
        const ExactCell cell(c.p);
        // The figures are compared by exact equality below, so the products are formed here in
        // double just as plainly as Jo * S and Jph * S; another order of rounding could change the
        // last bit.
        const ExactCell same = ExactCell::fromCurrents(c.p.Jo * c.p.S, c.p.Jph * c.p.S, c.p.Rs, c.p.Rsh,
                                                       model::thermalVoltage(c.p.n, c.p.T));
        const model::ExactFigures a = cell.figures(), b = same.figures();
        for (auto figure : {&model::ExactFigures::Voc, &model::ExactFigures::Isc, &model::ExactFigures::Pmax,
                            &model::ExactFigures::Vmp, &model::ExactFigures::Imp, &model::ExactFigures::Roc,
                            &model::ExactFigures::Rsc})
            EXPECT_EQ(a.*figure, b.*figure) << c.name;

        std::vector<double> V;
        // Spans -0.2 Voc to 1.1 Voc, as k = 300 adds 1.3 Voc. For a dark cell all 301 voltages are
        // 0.
        for (int k = 0; k < 301; ++k)
            V.push_back(-0.2 * a.Voc + k * 1.3 * a.Voc / 300);
        std::shuffle(V.begin(), V.end(), std::mt19937(7));
        std::vector<double> I(V.size());
        same.currents(V.data(), I.data(), V.size());
        for (std::size_t k = 0; k < V.size(); ++k) {
            const double scale = std::max(std::fabs(I[k]), c.p.Jph * c.p.S + c.p.Jo * c.p.S);
            EXPECT_LE(std::fabs(I[k] - cell.current(V[k])), 1e-13 * scale) << c.name << " at " << V[k];
        }
    }
    // pvlib's names in the refusals; an infinite shunt is allowed.
    const std::pair<std::array<double, 5>, const char *> refused[] = {
        {{0, 1, 0.1, 100, 1}, "saturation_current must be a finite number greater than 0"},
        {{1e-10, -1, 0.1, 100, 1}, "photocurrent must be a finite number, 0 or greater"},
        {{1e-10, 1, NAN, 100, 1}, "resistance_series must be a finite number, 0 or greater"},
        {{1e-10, 1, 0.1, 0, 1}, "resistance_shunt must be greater than 0"},
        {{1e-10, 1, 0.1, 100, HUGE_VAL}, "nNsVth must be a finite number greater than 0"},
    };
    for (const auto &[v, message] : refused) {
        try {
            // The arguments go in as saturation current, photocurrent, series resistance, shunt
            // resistance, thermal voltage. Returning normally leads to the failure below, and an
            // exception of another type escapes the handler and fails the test as well.
            ExactCell::fromCurrents(v[0], v[1], v[2], v[3], v[4]);
            ADD_FAILURE() << message;
        } catch (const model::DomainError &e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
    EXPECT_GT(ExactCell::fromCurrents(1e-10, 6, 0.35, HUGE_VAL, 1.6).figures().Pmax, 0);
}

TEST(ExactCell, AgreesWithTheGridSearchWithinItsGrid)
{
    const CellParameters p;
    const model::CurveFigures gridSearch = model::runCharacteristic(p).figures;
    const model::ExactFigures exact = ExactCell(p).figures();
    // The bounds are absolute, in volts here and amperes below, and far wider than elsewhere
    // because the search is only as fine as its grid.
    EXPECT_NEAR(exact.Voc, gridSearch.Voc, 2e-5);
    EXPECT_NEAR(exact.Isc, gridSearch.Isc, 1e-8);
}

TEST(ExactCell, RefusesParametersOutsideItsDomain)
{
    // Each case overwrites one field of a default cell through a member pointer, or two when
    // field2 is not null, so the expected message can only stem from those fields.
    struct Case {
        double CellParameters::*field;
        double value;
        double CellParameters::*field2;
        double value2;
        const char *message;
    };
    const double inf = HUGE_VAL, nan = std::nan("");
    const Case cases[] = {
        {&CellParameters::S, 0, nullptr, 0, "S must be greater than 0"},
        {&CellParameters::S, -1, nullptr, 0, "S must be greater than 0"},
        {&CellParameters::S, nan, nullptr, 0, "S must be a finite number"},
        {&CellParameters::Jo, 0, nullptr, 0, "Jo must be greater than 0"},
        {&CellParameters::Jo, inf, nullptr, 0, "Jo must be a finite number"},
        {&CellParameters::Jph, -1e-3, nullptr, 0, "Jph must be 0 or greater"},
        {&CellParameters::Jph, -inf, nullptr, 0, "Jph must be a finite number"},
        {&CellParameters::Rs, -1e-300, nullptr, 0, "Rs must be 0 or greater"},
        {&CellParameters::Rs, inf, nullptr, 0, "Rs must be a finite number"},
        {&CellParameters::Rsh, 0, nullptr, 0, "Rsh must be greater than 0"},
        {&CellParameters::Rsh, -50, nullptr, 0, "Rsh must be greater than 0"},
        {&CellParameters::Rsh, inf, nullptr, 0, "Rsh must be a finite number"},
        {&CellParameters::n, 0, nullptr, 0, "n must be greater than 0"},
        {&CellParameters::n, nan, nullptr, 0, "n must be a finite number"},
        {&CellParameters::T, -300, nullptr, 0, "T must be greater than 0"},
        {&CellParameters::T, 0, nullptr, 0, "T must be greater than 0"},
        // Each parameter is fine; their products leave the double range.
        {&CellParameters::Jo, 1e-300, &CellParameters::S, 1e-10, "Jo * S must be within the range of a double"},
        {&CellParameters::Jo, 1e300, &CellParameters::S, 1e10, "Jo * S must be within the range of a double"},
        {&CellParameters::Jph, 1e300, &CellParameters::S, 1e10, "Jph * S must be within the range of a double"},
        {&CellParameters::n, 1e-300, &CellParameters::T, 1e-10, "n * T must be within the range of a double"},
        {&CellParameters::n, 1e300, &CellParameters::T, 1e300, "n * T must be within the range of a double"},
    };
    for (const Case &c : cases) {
        CellParameters p;
        p.*c.field = c.value;
        if (c.field2)
            p.*c.field2 = c.value2;
        // Stays in place if the constructor does not throw, so a wrongly accepted cell shows up as
        // a mismatch of messages.
        std::string message = "accepted";
        try {
            ExactCell cell(p);
        } catch (const model::DomainError &e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message);
    }
    // The first parameter in reading order is named.
    CellParameters p;
    // Both values are out of range, and the message must name Rsh, not n.
    p.Rsh = 0;
    p.n = -1;
    try {
        ExactCell cell(p);
        ADD_FAILURE() << "accepted";
    } catch (const model::DomainError &e) {
        EXPECT_STREQ(e.what(), "Rsh must be greater than 0");
    }
    // A photocurrent below the smallest normal double: no figure would keep a digit.
    p = CellParameters{};
    // The product Jph * S is 1e-310, a subnormal number with reduced precision. Unlike the Jo * S
    // of the same size in the table, it is expected to be refused with the message about the
    // figures.
    p.Jph = 1e-300;
    p.S = 1e-10;
    try {
        ExactCell(p).figures();
        ADD_FAILURE() << "accepted";
    } catch (const model::DomainError &e) {
        EXPECT_STREQ(e.what(), "the figures of this cell lie outside the range of a double");
    }
}

TEST(ExactCurveRange, DefaultRangeReachesOpenCircuit)
{
    const model::CurveRange cell = model::defaultCurveRange(0.5);
    // These values end at -0.2 + 1000 * 0.001 = 0.8 V, which is why a Voc of 0.5 and one of 0.8
    // both give 1001 points.
    EXPECT_EQ(cell.from, -0.2);
    EXPECT_EQ(cell.step, 0.001);
    EXPECT_EQ(cell.count, 1001u);
    EXPECT_EQ(model::defaultCurveRange(0.8).count, 1001u);

    for (double Voc : {0.8000001, 0.80049, 17.3, 38.123456789, 21.0}) {
        const model::CurveRange r = model::defaultCurveRange(Voc);
        const double last = r.from + static_cast<double>(r.count - 1) * r.step;
        const double before = r.from + static_cast<double>(r.count - 2) * r.step;
        // Together the two bounds demand the shortest range that reaches Voc: the last point is at
        // or past it, the one before still short of it.
        EXPECT_GE(last, Voc) << Voc;
        EXPECT_LT(before, Voc) << Voc;
    }
}

TEST(ExactCurveRange, PointCountIncludesTheEnd)
{
    EXPECT_EQ(model::pointCount(-0.2, 0.001, 0.8), 1001u);
    EXPECT_EQ(model::pointCount(0, 0.1, 0.3), 4u); // 0.3 / 0.1 is 2.9999999999999996
    // The allowance that rescues 0.3 / 0.1 must not round up in general: 3.5 steps still give the
    // points 0, 0.1, 0.2 and 0.3.
    EXPECT_EQ(model::pointCount(0, 0.1, 0.35), 4u);
    EXPECT_EQ(model::pointCount(1, 0.5, 1), 1u);
    EXPECT_EQ(model::pointCount(1, 0.5, 0.9), 0u);
    // A step that is zero, negative or NaN never advances to the end, so the count is 0 and not an
    // error.
    EXPECT_EQ(model::pointCount(0, 0, 1), 0u);
    EXPECT_EQ(model::pointCount(0, -1, 1), 0u);
    EXPECT_EQ(model::pointCount(0, std::nan(""), 1), 0u);
    // The span of 2e308 already overflows a double. Converting such a quotient to an integer would
    // be undefined, so the count must saturate at the largest size_t.
    EXPECT_EQ(model::pointCount(-1e308, 1e-300, 1e308), std::numeric_limits<std::size_t>::max());
}

} // namespace
