/*
 * Checks the two-diode cell against a high-precision reference solution over a shared list of
 * cells. Single currents, conductances and voltages are compared first, then whole curves and
 * slices cut from them. With the second diode's Jo2 at 0, the results must equal the one-diode
 * cell's to the bit. Second diodes outside the domain must be refused with an exact message.
 */
#include "model/exactcell.h"
#include "model/twodiodecell.h"
#include "platform/numbertext.h"
#include "tests/exactcells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using mirelka_test::HP;
using mirelka_test::Reference;
using model::CellParameters;
using model::SecondDiode;
using model::TwoDiodeCell;

using Cell = mirelka_test::ExactCase;
using mirelka_test::exactGoal;
using mirelka_test::expectClose;
using mirelka_test::expectCurrent;
using mirelka_test::relative;

const std::vector<Cell> &cells()
{
    return mirelka_test::twoDiodeCells();
}

// Far reverse to far forward, through the knee, currents, slopes and voltages back.
TEST(TwoDiodeCell, CurrentsVoltagesAndSlopesMatchAHighPrecisionSolution)
{
    for (const Cell &c : cells()) {
        const TwoDiodeCell cell(c.p, c.d);
        const Reference ref(c.p, c.d);
        // The floor of 0.5 V keeps the probes spread out for a cell whose open-circuit voltage is
        // near 0, where shares of Voc alone would crowd together at 0.
        const double knee = std::max(cell.figures().Voc, 0.5);
        std::vector<double> probes = {-1e3, -50, -1, -0.2, 0, 1e-9, 1e-3};
        for (double share : {0.1, 0.3, 0.5, 0.8, 0.9, 0.99, 1.0, 1.01, 1.1, 1.5, 2.0})
            probes.push_back(share * knee);
        // Only series resistance holds the current down this far forward. At 200 * 0.5 = 100 V or
        // more, the bare exponential would leave the range of a double.
        if (c.p.Rs > 0)
            for (double far : {10.0, 200.0})
                probes.push_back(far * knee);
        for (const double V : probes) {
            const std::string where = std::string(c.name) + " at " + fp::shortestText(V) + " V";
            const HP I = ref.current(V);
            expectCurrent(cell.current(V), I, ref, where + " current");
            const HP slope = ref.slopeResistance(I);
            expectClose(cell.conductance(V), 1 / slope, where + " conductance");
            // The inverse is tested at the current rounded to a double. The reference voltage is
            // therefore solved again for that double; V itself would differ by the rounding, which
            // a steep slope enlarges.
            const double Id = static_cast<double>(I);
            const HP Vback = ref.voltage(Id);
            // The error allowed follows the terms that make up the voltage. A rounding in the
            // currents moves it by slope times that rounding, so where the slope is large a limit
            // relative to the voltage alone would be too strict.
            const HP scale = abs(Vback) + abs(ref.Rs() * Id) + slope * (abs(I) + ref.Iph() + ref.Io());
            EXPECT_LE(relative(cell.voltage(Id), Vback, scale), exactGoal) << where << " voltage";
        }
    }
}

// Curve points are walked from their neighbours; each is still a solution, and slices of a
// curve are the curve.
TEST(TwoDiodeCell, CurvesAreSolutionsAndSlicesAgree)
{
    for (const Cell &c : cells()) {
        const TwoDiodeCell cell(c.p, c.d);
        const Reference ref(c.p, c.d);
        const double Voc = cell.figures().Voc;
        const model::CurveRange d = model::defaultCurveRange(Voc);
        const std::vector<model::CurvePoint> whole = cell.curve(d.from, d.step, d.count);
        ASSERT_EQ(whole.size(), d.count);
        for (std::size_t i = 0; i < whole.size(); i += 37)
            expectCurrent(whole[i].I, ref.current(whole[i].V), ref,
                          std::string(c.name) + " curve at " + fp::shortestText(whole[i].V) + " V");
        // 41 points from -2 Voc - 1 to 2 Voc + 1. For Voc = 0.6 that is -2.2 to 2.2 V in steps of
        // 0.11 V, so a neighbour is a far poorer start than on the default curve.
        const std::vector<model::CurvePoint> coarse = cell.curve(-2 * Voc - 1, (4 * Voc + 2) / 40, 41);
        for (const model::CurvePoint &point : coarse)
            expectCurrent(point.I, ref.current(point.V), ref,
                          std::string(c.name) + " coarse curve at " + fp::shortestText(point.V) + " V");
        // Slices of seven points at the start, a third of the way in and at the very end; the last
        // one needs a curve of at least seven points.
        for (std::size_t first : {std::size_t(0), d.count / 3, d.count - 7}) {
            const std::vector<model::CurvePoint> slice = cell.curve(d.from, d.step, first, 7);
            for (std::size_t i = 0; i < slice.size(); ++i) {
                // The current passes through 0 at Voc, so the photocurrent Jph * S serves as the
                // least scale. Equal bits are not asked for, because a slice starts its walk at
                // another point than the whole curve.
                const double scale = std::max(std::fabs(whole[first + i].I), c.p.Jph * c.p.S);
                EXPECT_LE(std::fabs(slice[i].I - whole[first + i].I), 1e-13 * scale) << c.name;
            }
        }
    }
}

// Unlike ==, this tells 0.0 from -0.0 and accepts a NaN that has the same bits.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Without a second diode the cell is the one-diode cell, bit for bit.
TEST(TwoDiodeCell, WithoutASecondDiodeIsTheOneDiodeCell)
{
    for (const Cell &c : cells()) {
        // Jo2 is 0 but n2 stays the case's own, so n2 must have no influence once the second diode
        // carries nothing.
        const TwoDiodeCell two(c.p, {0, c.d.n2});
        const model::ExactCell one(c.p);
        const model::ExactFigures a = two.figures(), b = one.figures();
        for (double model::ExactFigures::*field :
             {&model::ExactFigures::Voc, &model::ExactFigures::Isc, &model::ExactFigures::Pmax,
              &model::ExactFigures::Vmp, &model::ExactFigures::Roc, &model::ExactFigures::Rsc})
            EXPECT_TRUE(sameBits(a.*field, b.*field)) << c.name;
        for (double V : {-1.0, 0.0, 0.3, 0.6, 5.0}) {
            EXPECT_TRUE(sameBits(two.current(V), one.current(V))) << c.name << " " << V;
            EXPECT_TRUE(sameBits(two.voltage(-1e-3 * V), one.voltage(-1e-3 * V))) << c.name;
        }
        const auto p2 = two.curve(-0.2, 1e-3, 1001), p1 = one.curve(-0.2, 1e-3, 1001);
        for (std::size_t i = 0; i < p1.size(); ++i)
            ASSERT_TRUE(sameBits(p2[i].I, p1[i].I)) << c.name << " point " << i;
    }
}

TEST(TwoDiodeCell, RefusesASecondDiodeOutsideItsDomain)
{
    struct Case {
        SecondDiode d;
        const char *message;
    };
    // NAN compares false with everything, so the rule must be one that a NaN fails, not a plain
    // test for less than 0. An infinite n2 gets the same message as a zero or negative one.
    const Case cases[] = {
        {{-1e-9, 2}, "Jo2 must be 0 or greater"},        {{NAN, 2}, "Jo2 must be 0 or greater"},
        {{1e-9, 0}, "n2 must be greater than 0"},        {{1e-9, -2}, "n2 must be greater than 0"},
        {{1e-9, INFINITY}, "n2 must be greater than 0"},
    };
    for (const Case &c : cases) {
        try {
            TwoDiodeCell cell(CellParameters{}, c.d);
            // Reached only if the constructor accepted the values.
            ADD_FAILURE() << c.message;
        } catch (const model::DomainError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
