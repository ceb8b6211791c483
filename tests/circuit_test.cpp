/*
 * Checks the solver for arrays of cells with shade, bypass diodes and reverse breakdown against a
 * 50-digit reference, the exact module model and sums the cells must obey. module60 gives the base
 * array, shaded returns a copy with shaded cells, and cases() holds the table that CircuitCases
 * runs by index. Other tests vary the same module to check what limits the power, the hottest
 * cell, a dark cell and the refusal of bad values. The last test goes below the array to a single
 * cell, where Newton steps carry the double result to 50 digits for comparison.
 */
#include "circuit/array.h"
#include "circuit/breakdowncell.h"
#include "circuit/layout.h"
#include "model/conditions.h"
#include "tests/circuitreference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using circuit::Array;
using circuit::ArrayParameters;
using circuit::ArraySolution;
using circuit::Bypass;
using mirelka_test::HP;
using mirelka_test::ReferenceDevice;

// The floor keeps the division defined when want is 0: a got of 0 then gives 0, and 1e-12 gives
// 1e288. A NaN result stays NaN, which EXPECT_LT counts as a failure.
double relative(double got, double want)
{
    return std::fabs(got - want) / std::max(std::fabs(want), 1e-300);
}

// A 60-cell module of 156 mm cells (9 A) in three substrings, breakdown after Bishop.
ArrayParameters module60()
{
    ArrayParameters p;
    // 15.6 cm squared is 243.36 cm2, and times 0.037 that gives the 9 A.
    p.cell = {243.36, 1e-12, 0.037, 0.005, 10, 1.1, 298.15};
    p.layout.cells = 60;
    p.layout.substrings = {20, 20, 20};
    p.breakdown = {0.1, -5.5, 3.28};
    return p;
}

// p is taken by value, so the caller's module stays as it was, and the list replaces earlier
// shade. An entry reads string, module, cell and irradiance, the first three counted from 1, then
// an optional value.
ArrayParameters shaded(ArrayParameters p, std::vector<circuit::ShadedCell> shade)
{
    p.shade = std::move(shade);
    return p;
}

struct Case {
    const char *name;
    ArrayParameters p;
};

// A static local, built once on the first call, so the size used to register the tests and the
// entries they fetch come from the same table.
const std::vector<Case> &cases()
{
    static const std::vector<Case> table = [] {
        std::vector<Case> t;
        // Two breakdown voltages times three irradiances make six cases under one name; the test
        // index tells them apart.
        for (const double Vbr : {-5.5, -18.0}) {
            for (const double G : {500.0, 200.0, 0.0}) {
                ArrayParameters p = shaded(module60(), {{1, 1, 5, G, {}}});
                p.breakdown.Vbr = Vbr;
                t.push_back({"one cell shaded", p});
            }
        }
        {
            ArrayParameters p = module60();
            // Cells 21 to 40 get 600, 41 to 60 get 300 and 1 to 20 keep the array's own light, so
            // each substring is uniform in itself.
            for (int c = 21; c <= 60; ++c)
                p.shade.push_back({1, 1, c, c <= 40 ? 600.0 : 300.0, {}});
            t.push_back({"substrings at three irradiances", p});
        }
        ArrayParameters twoDiodes = shaded(module60(), {{1, 1, 5, 500, {}}, {1, 1, 45, 300, 320.0}});
        twoDiodes.second = {1e-8, 2};
        t.push_back({"two-diode cells", twoDiodes});
        ArrayParameters none = shaded(module60(), {{1, 1, 5, 500, {}}});
        none.bypass.kind = Bypass::Kind::None;
        t.push_back({"no bypass diodes", none});
        ArrayParameters schottky = shaded(module60(), {{1, 1, 5, 300, {}}});
        schottky.bypass = {Bypass::Kind::Shockley, 0.5, 1e-8, 1.2};
        schottky.breakdown.Vbr = -18;
        t.push_back({"Shockley bypass diodes", schottky});
        ArrayParameters uneven = module60();
        uneven.layout.cells = 96;
        uneven.layout.substrings = {24, 48, 24};
        // Cells 30 to 37 lie inside the middle substring, which spans cells 25 to 72.
        for (int c = 30; c < 38; ++c)
            uneven.shade.push_back({1, 1, c, 400, {}});
        uneven.breakdown.Vbr = -18;
        t.push_back({"uneven substrings 24/48/24", uneven});
        // The shade names modules 2 and 3 before layout.modules is raised to 3; this order works
        // because the values are checked only when an Array is built.
        ArrayParameters three = shaded(module60(), {{1, 2, 5, 300, {}}, {1, 3, 50, 700, {}}});
        three.layout.modules = 3;
        three.breakdown.Vbr = -18;
        t.push_back({"a string of three modules", three});
        ArrayParameters parallel = shaded(module60(), {{2, 1, 5, 200, {}}});
        parallel.layout.strings = 2;
        parallel.breakdown.Vbr = -18;
        t.push_back({"two strings in parallel", parallel});
        return t;
    }();
    return table;
}

class CircuitCases : public testing::TestWithParam<std::size_t> {};

// Every maximum against the 50-digit reference: as many, the same power, about the same voltage;
// Voc and Isc; each ideal diode's turn-on current; the cells of a conducting substring add up to -Vf.
TEST_P(CircuitCases, MaximaTurnOnsAndFiguresAgreeWithTheReference)
{
    const Case &c = cases()[GetParam()];
    SCOPED_TRACE(c.name);
    const Array array(c.p);
    const ArraySolution s = array.solve();
    const ReferenceDevice reference(c.p);
    // A Shockley diode's substring is a solution within a solution: a coarser grid.
    const int grid = c.p.bypass.kind == Bypass::Kind::Shockley ? 1000 : reference.strings() == 1 ? 4000 : 800;
    const auto maxima = reference.maxima(grid);

    ASSERT_EQ(s.maxima.size(), maxima.size());
    const double Voc = reference.openCircuit();
    EXPECT_LT(relative(s.figures.Voc, Voc), 1e-11);
    // The reference counts delivered current as negative, hence the minus here and at the turn-on
    // currents.
    EXPECT_LT(relative(s.figures.Isc, -reference.current(0)), 1e-11);
    double Pmax = 0;
    for (std::size_t k = 0; k < maxima.size(); ++k) {
        EXPECT_LT(relative(s.maxima[k].P, maxima[k].P), 1e-10) << "maximum " << k;
        // The voltage bound is much looser than the power's because the power is flat at a smooth
        // maximum: a small voltage error changes it only by about its square.
        EXPECT_NEAR(s.maxima[k].V, maxima[k].V, 1e-6 * Voc) << "maximum " << k;
        EXPECT_LT(relative(s.maxima[k].P, s.maxima[k].V * s.maxima[k].I), 1e-15);
        Pmax = std::max(Pmax, maxima[k].P);
    }
    EXPECT_LT(relative(s.figures.Pmax, Pmax), 1e-10);
    EXPECT_EQ(std::count_if(s.maxima.begin(), s.maxima.end(), [](const auto &m) { return m.global; }), 1);
    EXPECT_TRUE(std::is_sorted(s.curve.begin(), s.curve.end(), [](const auto &a, const auto &b) { return a.V < b.V; }));
    EXPECT_GE(s.curve.size(), circuit::leastCurvePoints + s.maxima.size());

    if (c.p.bypass.kind == Bypass::Kind::Shockley) {
        for (const circuit::BypassState &b : s.bypass) {
            // Diodes are numbered from 1 within a module, the reference's substrings from 0 along
            // the whole string: module 2, substring 1 with three per module gives 1 * 3 + 0 = 3.
            const std::size_t substring = static_cast<std::size_t>((b.module - 1)) * c.p.layout.substrings.size() +
                                          static_cast<std::size_t>(b.substring - 1);
            const std::optional<double> on = reference.shockleyTurnOn(static_cast<std::size_t>(b.string - 1), substring);
            ASSERT_EQ(b.onAt.has_value(), on.has_value()) << b.module << "/" << b.substring;
            if (on) {
                EXPECT_LT(relative(*b.onAt, -*on), 1e-6) << b.module << "/" << b.substring;
            }
        }
    }
    if (c.p.bypass.kind == Bypass::Kind::Ideal) {
        const std::size_t perString = reference.substrings(0);
        for (const circuit::BypassState &b : s.bypass) {
            const std::size_t string = static_cast<std::size_t>(b.string - 1);
            const std::size_t substring = static_cast<std::size_t>((b.module - 1)) * c.p.layout.substrings.size() +
                                          static_cast<std::size_t>(b.substring - 1);
            ASSERT_LT(substring, perString);
            const double on = -static_cast<double>(reference.turnOn(string, substring));
            const double Isc = -reference.shortCircuit(string);
            // A diode whose turn-on current lies above its string's short-circuit current does not
            // turn on at 0 V or more, so no onAt may be reported. An onAt that is absent where it
            // is due becomes -1 and fails the comparison.
            if (on <= Isc) {
                EXPECT_LT(relative(b.onAt.value_or(-1), on), 1e-10) << b.module << "/" << b.substring;
            } else {
                EXPECT_FALSE(b.onAt) << b.module << "/" << b.substring;
            }
        }
        // At the global maximum the cells of a conducting substring add up to -Vf.
        const std::vector<circuit::CellOperatingPoint> cells = array.operatingPoints(s.figures.Vmp);
        for (const circuit::BypassState &b : s.bypass) {
            if (!b.conducting)
                continue;
            double sum = 0, size = 0;
            for (const auto &cell : cells) {
                // Substring 2 covers cells 21 to 40. This holds only for three substrings of 20,
                // hence the test for 60 cells; the 96-cell case skips the sum.
                const int first = 1 + 20 * (b.substring - 1);
                if (cell.string == b.string && cell.module == b.module && c.p.layout.cells == 60 &&
                    cell.cell >= first && cell.cell < first + 20) {
                    sum += cell.V;
                    size += std::fabs(cell.V);
                }
            }
            // Their current is the turn-on current to its rounding, which the cells' slope resistance multiplies.
            if (c.p.layout.cells == 60) {
                EXPECT_NEAR(sum, -c.p.bypass.Vf, 1e-11) << b.module << "/" << b.substring;
                EXPECT_GT(size, 0);
            }
        }
    }
}

// Range leaves out its end, so the indexes run from 0 to size - 1 and a new case is picked up
// without a change here.
INSTANTIATE_TEST_SUITE_P(Table, CircuitCases, testing::Range(std::size_t{0}, cases().size()));

// Vbr -5.5 V: the shaded cell breaks down before its substring falls to -0.5 V, so at the
// global maximum its bypass diode is off and the power depends on the shade. Vbr -18 V: the
// diode takes over, and the global maximum is the two other substrings', whatever the shade.
TEST(Circuit, ShadeDepthMattersOnlyWhileTheShadedCellBreaksDownFirst)
{
    for (const double Vbr : {-5.5, -18.0}) {
        std::vector<double> Pmax;
        for (const double G : {500.0, 200.0, 0.0}) {
            ArrayParameters p = shaded(module60(), {{1, 1, 5, G, {}}});
            p.breakdown.Vbr = Vbr;
            const ArraySolution s = Array(p).solve();
            EXPECT_EQ(s.bypass.at(0).conducting, Vbr == -18.0) << Vbr << " " << G;
            Pmax.push_back(s.figures.Pmax);
        }
        if (Vbr == -18.0) {
            EXPECT_LT(relative(Pmax[1], Pmax[0]), 1e-12);
            EXPECT_LT(relative(Pmax[2], Pmax[0]), 1e-12);
        } else {
            // Here each deeper shade must cost more than about 0.1 percent of the power.
            EXPECT_GT(Pmax[0], Pmax[1] * (1 + 1e-3));
            EXPECT_GT(Pmax[1], Pmax[2] * (1 + 1e-3));
        }
    }
}

// N equal cells under one light are the --exact --cells N module, figure for figure.
TEST(Circuit, AUniformModuleIsTheExactModule)
{
    struct Uniform {
        const char *name;
        model::CellParameters cell;
        model::SecondDiode second;
        double G;
        std::optional<double> Tcell;
        int cells;
        std::vector<int> substrings;
    };
    const std::vector<Uniform> table{
        {"the default cell", {}, {}, 1000, {}, 1, {}},
        {"60 cells, 3 substrings", {243.36, 1e-12, 0.037, 0.005, 10, 1.1, 298.15}, {}, 1000, {}, 60, {20, 20, 20}},
        {"96 cells at 800 W/m2 and 320 K",
         {243.36, 1e-12, 0.037, 0.005, 10, 1.1, 298.15},
         {},
         800,
         320.0,
         96,
         {24, 48, 24}},
        {"two-diode cells", {243.36, 1e-12, 0.037, 0.005, 10, 1.1, 298.15}, {1e-8, 2}, 600, {}, 72, {36, 36}},
    };
    for (const Uniform &u : table) {
        SCOPED_TRACE(u.name);
        ArrayParameters p;
        p.cell = u.cell;
        p.second = u.second;
        p.G = u.G;
        p.Tcell = u.Tcell;
        p.layout.cells = u.cells;
        p.layout.substrings = u.substrings;
        const ArraySolution s = Array(p).solve();
        // The exact model is given no substrings, only the cells with their light and temperature:
        // under uniform light the bypass diodes must make no difference.
        model::DeviceParameters device{u.cell, u.second, {}, {u.G, u.Tcell, u.cells}};
        const model::ExactFigures want = model::ExactDevice(device).figures();
        const model::ExactFigures &got = s.figures;
        ASSERT_EQ(s.maxima.size(), 1u);
        // Only the first entry names std::tuple; the others take its type. FF is optional and is
        // read without a test, so both sides must have one here.
        for (const auto &[name, g, w] : {std::tuple{"Voc", got.Voc, want.Voc},
                                         {"Isc", got.Isc, want.Isc},
                                         {"Pmax", got.Pmax, want.Pmax},
                                         {"FF", *got.FF, *want.FF},
                                         {"Eff", got.efficiency, want.efficiency},
                                         {"Roc", got.Roc, want.Roc},
                                         {"Rsc", got.Rsc, want.Rsc}})
            EXPECT_LT(relative(g, w), 1e-12) << name << " " << g << " " << w;
        // Near the maximum the power changes with the square of a voltage error, so Vmp cannot be
        // pinned as tightly as Pmax.
        EXPECT_LT(relative(got.Vmp, want.Vmp), 1e-7);
    }
}

// At any voltage the cells of each string add up to it, each string's cells carry its current
// (or, in a bypassed substring, the turn-on current), and the strings' currents add up.
TEST(Circuit, OperatingPointsAddUpToTheDevice)
{
    ArrayParameters p = shaded(module60(), {{2, 1, 5, 200, {}}, {2, 2, 30, 0, {}}});
    p.layout.modules = 2;
    p.layout.strings = 3;
    p.breakdown.Vbr = -18;
    const Array array(p);
    for (const double V : {0.0, 30.0, 55.0, 70.0}) {
        const std::vector<circuit::CellOperatingPoint> cells = array.operatingPoints(V);
        // The list runs by string, then module, then cell: string 2, module 1, cell 5 stands at (1
        // * 2 + 0) * 60 + 5 - 1 = 124.
        ASSERT_EQ(cells.size(), 3u * 2 * 60);
        // total takes one current per string, at offset 40 of the second module. That is cell 41,
        // in the substring after the dark cell 30.
        double total = 0;
        for (int s = 1; s <= 3; ++s) {
            double sum = 0;
            for (int m = 1; m <= 2; ++m) {
                for (int j = 0; j < 3; ++j) {
                    double substring = 0;
                    for (int c = 1 + 20 * j; c <= 20 * (j + 1); ++c)
                        substring += cells[static_cast<std::size_t>(((s - 1) * 2 + (m - 1)) * 60 + c - 1)].V;
                    // The bypass diode holds a substring at -Vf, so a sum that falls below it by
                    // rounding is raised to that value.
                    sum += std::max(substring, -p.bypass.Vf);
                }
            }
            // The bound is absolute, 1e-12 V for each of the string's 120 cells, since a relative
            // one could not serve at 0 V.
            EXPECT_NEAR(sum, V, 1e-12 * 120) << "string " << s << " at " << V;
            // The first cell of the last substring is never shaded here and carries its string's current.
            total += cells[static_cast<std::size_t>(((s - 1) * 2 + 1) * 60 + 40)].I;
        }
        EXPECT_LT(relative(total, array.current(V)), 1e-12) << V;
    }
}

TEST(Circuit, TheHottestCellIsTheShadedOneInReverse)
{
    ArrayParameters p = shaded(module60(), {{1, 1, 17, 200, {}}});
    const ArraySolution s = Array(p).solve();
    ASSERT_TRUE(s.hottestAtShortCircuit && s.hottestAtMaximum);
    for (const circuit::CellOperatingPoint &h : {*s.hottestAtShortCircuit, *s.hottestAtMaximum}) {
        EXPECT_EQ(h.cell, 17);
        EXPECT_LT(h.V, 0);
        // Cell currents count as negative when delivered, so a reverse voltage gives a positive P:
        // the cell takes up power and heats.
        EXPECT_GT(h.P, 0);
        EXPECT_DOUBLE_EQ(h.P, h.V * h.I);
        EXPECT_EQ(h.G, 200);
    }
}

// The dark cell without shunt or breakdown cannot carry more than its saturation current:
// without bypass diodes the string's voltage runs to -inf there, and the curve still ends at 0 V.
TEST(Circuit, ADarkCellWithoutBypassLimitsItsString)
{
    ArrayParameters p = shaded(module60(), {{1, 1, 3, 0, {}}});
    // a = 0 switches breakdown off, which leaves the dark cell no reverse path beyond Io = 1e-12 *
    // 243.36 = 2.4336e-10 A.
    p.breakdown.a = 0;
    p.bypass.kind = Bypass::Kind::None;
    const ArraySolution s = Array(p).solve();
    // Near Io its voltage falls as ln(1 - Isc/Io): 0 V lies within the rounding of Io.
    const double Io = p.cell.Jo * p.cell.S;
    EXPECT_LE(s.figures.Isc, Io);
    EXPECT_GT(s.figures.Isc, Io * (1 - 1e-12));
    EXPECT_EQ(s.curve.front().V, 0);
    // At Io itself the logarithm would be of 0 and the voltage infinite, so points that close must
    // still come out finite.
    for (const model::CurvePoint &point : s.curve)
        EXPECT_TRUE(std::isfinite(point.V) && std::isfinite(point.I));
}

TEST(Circuit, RefusesValuesOutsideTheirDomain)
{
    using circuit::Field;
    struct Bad {
        Field field;
        void (*spoil)(ArrayParameters &);
    };
    // clang-format off
    const std::vector<Bad> table{
        {Field::Substrings, [](ArrayParameters &p) { p.layout.substrings = {20, 20, 21}; }},
        {Field::Substrings, [](ArrayParameters &p) { p.layout.substrings = {30, 0, 30}; }},
        {Field::Cells, [](ArrayParameters &p) { p.layout.cells = 0; }},
        {Field::Modules, [](ArrayParameters &p) { p.layout.modules = 0; }},
        {Field::Strings, [](ArrayParameters &p) { p.layout.strings = -1; }},
        {Field::BypassVoltage, [](ArrayParameters &p) { p.bypass.Vf = -0.1; }},
        {Field::BypassSaturation, [](ArrayParameters &p) { p.bypass = {Bypass::Kind::Shockley, 0.5, 0, 1}; }},
        {Field::BypassIdeality, [](ArrayParameters &p) { p.bypass = {Bypass::Kind::Shockley, 0.5, 1e-9, 0}; }},
        {Field::BreakdownFactor, [](ArrayParameters &p) { p.breakdown.a = -0.1; }},
        {Field::BreakdownVoltage, [](ArrayParameters &p) { p.breakdown.Vbr = 0; }},
        {Field::BreakdownExponent, [](ArrayParameters &p) { p.breakdown.m = 0; }},
        {Field::Shade, [](ArrayParameters &p) { p.shade = {{1, 1, 61, 500, {}}}; }},
        {Field::Shade, [](ArrayParameters &p) { p.shade = {{1, 2, 1, 500, {}}}; }},
        {Field::Shade, [](ArrayParameters &p) { p.shade = {{1, 1, 1, -1, {}}}; }},
        {Field::Shade, [](ArrayParameters &p) { p.shade = {{1, 1, 1, 500, 0.0}}; }},
        {Field::Shade, [](ArrayParameters &p) { p.shade = {{1, 1, 2, 500, {}}, {1, 1, 2, 400, {}}}; }},
    };
    // clang-format on
    for (const Bad &bad : table) {
        // A fresh valid module for every row, with one part spoiled. With cells = 0 the substrings
        // no longer add up either, yet the error must name Field::Cells.
        ArrayParameters p = module60();
        bad.spoil(p);
        try {
            Array array(p);
            ADD_FAILURE() << "accepted a value of field " << static_cast<int>(bad.field);
        } catch (const circuit::CircuitError &e) {
            EXPECT_EQ(e.field(), bad.field) << e.what();
        }
    }
    // NaN fails every ordered comparison, so a plain test for G < 0 would let it through.
    EXPECT_THROW(Array(shaded(module60(), {{1, 1, 1, std::nan(""), {}}})), circuit::CircuitError);
    EXPECT_EQ(circuit::evenSubstrings(60, 3), (std::vector<int>{20, 20, 20}));
    // 10 cells in 3 parts leave a remainder of 1, which goes to the first substring; 11 parts
    // would leave an empty one and are refused.
    EXPECT_EQ(circuit::evenSubstrings(10, 3), (std::vector<int>{4, 3, 3}));
    EXPECT_THROW(circuit::evenSubstrings(10, 11), circuit::CircuitError);
}

// One cell's junction voltage and terminal current against 50 digits, from 20 A of reverse
// current to forward bias, with and without breakdown, in the light and in the dark.
TEST(BreakdownCell, SolutionsAgreeWithTheReference)
{
    struct Cell {
        const char *name;
        circuit::CellConstants c;
    };
    circuit::CellConstants lit{9.0, 2.4e-10, 0.0283, 0, 1, 0.005, 0.1, 0.1, {0.1, -5.5, 3.28}};
    circuit::CellConstants dark = lit;
    // The dark cell loses photocurrent and shunt but keeps Gbr and the breakdown values, through
    // which it can still carry the reverse currents below.
    dark.Iph = 0;
    dark.Gsh = 0;
    circuit::CellConstants steep = lit;
    steep.breakdown = {2, -18, 6};
    circuit::CellConstants module{8, 1e-8, 2.3, 0, 1, 1, 1e-3, 1e-3, {0.1, -5.5, 3.28}};
    circuit::CellConstants twoDiodes = lit;
    twoDiodes.Io2 = 1e-6;
    twoDiodes.Vt2 = 0.0516;
    const std::vector<Cell> table{{"lit", lit},
                                  {"dark", dark},
                                  {"steep breakdown", steep},
                                  {"pvlib #1757 module", module},
                                  {"two diodes", twoDiodes}};
    for (const Cell &c : table) {
        SCOPED_TRACE(c.name);
        const circuit::BreakdownCell cell(c.c);
        const circuit::CellConstants &k = c.c;
        const mirelka_test::ReferenceCell<HP> hp{k.Iph, k.Io,  k.Vt,          k.Io2,           k.Vt2,        k.Rs,
                                                 k.Gsh, k.Gbr, k.breakdown.a, k.breakdown.Vbr, k.breakdown.m};
        // The 50-digit solution by Newton steps from the double one.
        const auto root = [](HP x, const auto &g, const auto &dg) {
            for (int i = 0; i < 20; ++i) {
                const HP step = g(x) / dg(x);
                x -= step;
                if (abs(step) < HP(1e-40) * (abs(x) + 1e-30))
                    break;
            }
            return x;
        };
        for (const double I : {-20.0, -12.0, -9.0, -8.1, -4.0, -1e-3, 0.0, 1e-6, 0.5, 3.0, 20.0}) {
            const circuit::JunctionSolution s = cell.solveJunction(I);
            const HP x = root(
                HP(s.x), [&](const HP &y) { return hp.f(y) - I; }, [&](const HP &y) { return hp.df(y); });
            // Vt is added because the junction voltage passes through 0, where a purely relative
            // bound could not be met.
            EXPECT_LE(abs(HP(s.x) - x), 4 * std::numeric_limits<double>::epsilon() * (abs(x) + k.Vt)) << I << " " << s.x;
            EXPECT_LT(relative(s.dI, static_cast<double>(hp.df(x))), 1e-12) << I;
        }
        for (const double V : {-30.0, -6.0, -1.0, 0.0, 0.3, 0.6, 10.0}) {
            const double I = cell.current(V);
            // The unknown is the junction voltage y with y + Rs * f(y) = V; the search starts at V
            // - Rs * I, taken from the double current.
            const HP x = root(
                HP(V) - HP(k.Rs) * I, [&](const HP &y) { return y + k.Rs * hp.f(y) - V; },
                [&](const HP &y) { return 1 + k.Rs * hp.df(y); });
            EXPECT_LT(relative(I, static_cast<double>(hp.f(x))), 1e-12) << V;
        }
    }
}

} // namespace
