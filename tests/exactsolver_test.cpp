#include "model/exactcell.h"
#include "model/exactsolver.h"
#include "model/twodiodecell.h"
#include "platform/numbertext.h"
#include "tests/exactcells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using mirelka_test::ExactCase;
using mirelka_test::expectClose;
using mirelka_test::HP;
using mirelka_test::Reference;

// What a solver gives for one cell: its figures, and the voltage at zero current and the current
// at zero voltage asked of it directly.
struct Solved {
    model::ExactFigures f;
    double voltageAtZero;
    double currentAtZero;
};

template <class Cell>
Solved solve(const Cell &cell)
{
    return {cell.figures(), cell.voltage(0), cell.current(0)};
}

struct Solver {
    const char *name;
    const std::vector<ExactCase> &cells;
    std::function<Solved(const ExactCase &)> solve;
};

TEST(ExactSolver, FiguresOfBothCellsMatchAHighPrecisionSolution)
{
    const Solver solvers[] = {
        {"one diode", mirelka_test::oneDiodeCells(), [](const ExactCase &c) { return solve(model::ExactCell(c.p)); }},
        {"two diodes", mirelka_test::twoDiodeCells(),
         [](const ExactCase &c) { return solve(model::TwoDiodeCell(c.p, c.d)); }},
    };
    constexpr double eps = std::numeric_limits<double>::epsilon();
    for (const Solver &solver : solvers) {
        for (const ExactCase &c : solver.cells) {
            const Reference ref(c.p, c.d);
            const Solved s = solver.solve(c);
            const model::ExactFigures &f = s.f;
            const std::string name = std::string(solver.name) + ", " + c.name;
            if (ref.Iph() == 0) {
                for (double figure : {f.Voc, f.Isc, f.Pmax, f.Vmp, f.Imp, f.efficiency})
                    EXPECT_EQ(figure, 0) << name;
                EXPECT_FALSE(f.FF) << name;
                EXPECT_LT(abs(ref.current(0)), 1e-300) << name;
                expectClose(f.Roc, ref.slopeResistance(0), name + " Roc");
                expectClose(f.Rsc, ref.slopeResistance(0), name + " Rsc");
                continue;
            }
            mirelka_test::expectFigures(f, ref, HP(0.1) * c.p.S, name);
            // Voc is the voltage of zero current, Isc the current at 0 V, both ways round.
            EXPECT_NEAR(s.voltageAtZero, f.Voc, 4 * eps * f.Voc) << name;
            EXPECT_NEAR(s.currentAtZero, -f.Isc, 4 * eps * f.Isc) << name;
            // Every second diode of the table is strong enough to move Voc.
            if (c.d.Jo2 > 0) {
                EXPECT_GT(std::fabs(f.Voc - model::ExactCell(c.p).figures().Voc), 1e-6 * f.Voc) << name;
            }
        }
    }
}

// A third equation on the same solver, with neither closed form nor convex load: a diode, an
// ohmic shunt and reverse breakdown after Bishop (1988), its load
//     Io (e^(x/Vt) - 1) + x G + a x G (1 - x/Vbr)^-m,
// with u = 1 - x/Vbr and k = -1/Vbr the breakdown term B = a G x u^-m has
//     B' = a G u^(-m-1) (u - m k x),   B'' = a G m k u^(-m-2) ((m + 1) k x - 2 u),
//     B''' = a G m (m + 1) k^2 u^(-m-3) (3 u - (m + 2) k x).
// It is concave in reverse, so Newton alone would overshoot towards Vbr; the brackets keep it.
struct Breakdown {
    double Io, Vt_, G, a, Vbr, m, Iph_, Rs_;

    double Rs() const { return Rs_; }
    double Iph() const { return Iph_; }
    double Vt() const { return Vt_; }

    model::JunctionLoad load(double x) const
    {
        const model::DiodeCurrent d = model::diodeCurrent(Io, std::log(Io), x / Vt_);
        const double dD = d.D / Vt_, k = -1 / Vbr, u = 1 - x / Vbr;
        const double p = a * G * std::pow(u, -m - 3);
        const double B = p * x * u * u * u, dB = p * u * u * (u - m * k * x);
        const double ddB = p * u * m * k * ((m + 1) * k * x - 2 * u);
        const double dddB = p * m * (m + 1) * k * k * (3 * u - (m + 2) * k * x);
        return {d.Dm1 + B,
                x * G,
                dD + G + dB,
                dD / Vt_ + ddB,
                dD / Vt_ / Vt_ + dddB,
                std::max(1 / Vt_, (m + 1) / (x - Vbr))};
    }

    // Through > 0: between 0 and the diode's own junction voltage. Through < 0: between 0 and a
    // point towards Vbr where the load is below it (the ohmic shunt's own, or halfway there).
    model::Bracket junctionBracket(double through) const
    {
        if (through >= 0) {
            const double x = Vt_ * std::log1p(through / Io);
            return {0, x, x};
        }
        double lo = std::max(through / G, Vbr / 2);
        while (load(lo).nonlinear + load(lo).ohmic > through)
            lo = Vbr + (lo - Vbr) / 2;
        return {lo, 0, lo};
    }

    // x > Vbr bounds the current from above; below, it is the larger of -Iph (x >= 0) and V / Rs
    // (x < 0).
    model::Bracket currentBracket(double V) const
    {
        const double lo = std::min(-Iph_, V / Rs_);
        return {lo, (V - Vbr) / Rs_, lo};
    }
};

// The same load at 50 digits, solved by bisection between Vbr and far forward.
struct BreakdownReference {
    Breakdown b;
    HP load(const HP &x) const
    {
        const HP G = b.G, u = 1 - x / HP(b.Vbr);
        return HP(b.Io) * (exp(x / HP(b.Vt_)) - 1) + x * G + HP(b.a) * x * G * pow(u, -HP(b.m));
    }
    template <class F>
    static HP bisect(HP lo, HP hi, const F &rising)
    {
        for (int i = 0; i < 400; ++i) {
            const HP mid = (lo + hi) / 2;
            (rising(mid) < 0 ? lo : hi) = mid;
        }
        return (lo + hi) / 2;
    }
    /// The junction voltage where the load carries `through`.
    HP junction(const HP &through) const
    {
        return bisect(HP(b.Vbr), 50, [&](const HP &x) { return load(x) - through; });
    }
    /// The model current at terminal voltage V: x + Rs (load(x) - Iph) = V, solved for x.
    HP current(const HP &V) const
    {
        const HP x = bisect(HP(b.Vbr), 50, [&](const HP &x) { return x + HP(b.Rs_) * (load(x) - b.Iph_) - V; });
        return (V - x) / HP(b.Rs_);
    }
};

TEST(ExactSolver, AnEquationWithBreakdownSolvesBothWays)
{
    // A 156 mm cell's figures with pvlib's breakdown defaults, and one with a sharper knee.
    const Breakdown cells[] = {
        {2e-13 * 243.36, 0.0257, 1 / 200.0, 0.1, -5.5, 3.28, 0.041 * 243.36, 0.003},
        {1e-12, 0.0259, 1 / 50.0, 2, -15, 5, 0.01, 1},
    };
    for (const Breakdown &cell : cells) {
        const model::ExactSolver solver(cell);
        const BreakdownReference ref{cell};
        const std::string name = "Vbr " + fp::shortestText(cell.Vbr);
        // Voltages at currents from deep breakdown (a hundred times the photocurrent, close to
        // Vbr) through short and open circuit to forward.
        for (double share : {-100.0, -10.0, -2.0, -1.0001, -1.0, -0.5, 0.0, 0.5, 2.0}) {
            const double I = share * cell.Iph_;
            const HP x = ref.junction(HP(I) + cell.Iph_);
            const HP V = x + HP(cell.Rs_) * I;
            const double scale = std::fabs(cell.Vbr) + std::fabs(cell.Rs_ * I);
            const double e = static_cast<double>(abs(HP(solver.voltage(I)) - V) / scale);
            mirelka_test::worstError.see(e, name + " voltage at " + fp::shortestText(I) + " A");
            EXPECT_LE(e, mirelka_test::exactGoal) << name << " at " << I << " A";
            EXPECT_GT(solver.voltage(I), cell.Vbr + cell.Rs_ * I) << name << " at " << I << " A";
        }
        // Currents at voltages from near the knee to beyond open circuit.
        for (double V : {0.99 * cell.Vbr, 0.9 * cell.Vbr, 0.5 * cell.Vbr, -0.1, 0.0, 0.3, 0.6, 0.7, 1.0}) {
            const HP I = ref.current(V);
            const HP scale = abs(I) + cell.Iph_;
            const double e = static_cast<double>(abs(HP(solver.current(V)) - I) / scale);
            mirelka_test::worstError.see(e, name + " current at " + fp::shortestText(V) + " V");
            EXPECT_LE(e, mirelka_test::exactGoal)
                << name << " at " << V << " V: " << solver.current(V) << " against " << I.str(20);
        }
    }
}

} // namespace
