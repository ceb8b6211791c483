#include "fit/curvefit.h"
#include "fit/currentresiduals.h"
#include "fit/parameterset.h"
#include "model/twodiodecell.h"
#include "tests/fitfixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

namespace {

using fit::DiodeModel;
using fit::FitOptions;
using fit::FitResult;
using fit::MeasuredCurve;
using model::CellParameters;
using model::SecondDiode;

double relative(double a, double b)
{
    return std::fabs(a / b - 1);
}

// The free two-diode fit against an independent search: every pair of ideality factors on a
// grid over [1, 2], each with the other five parameters fitted, is no better; and the optimum
// is a minimum within the bounds, its RMSE that of 50-digit currents.
TEST(TwoDiodeFit, ReachesTheBestRmseOfTheBenchmarkCell)
{
    const MeasuredCurve c = mirelka_test::benchmarkCurve();
    FitOptions o;
    o.T = mirelka_test::benchmarkT;
    o.diodes = DiodeModel::Two;
    const FitResult r = fit::fitCurve(c, o);
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(r.diodes, DiodeModel::Two);
    EXPECT_GE(r.cell.n, 1);
    EXPECT_LE(r.cell.n, r.second.n2);
    EXPECT_LE(r.second.n2, 2);

    double gridBest = INFINITY;
    for (int i = 0; i <= 10; ++i) {
        for (int j = i; j <= 10; ++j) {
            FitOptions held = o;
            held.held[fit::fitted::n] = 1 + 0.1 * i;
            held.held[fit::fitted::n2] = 1 + 0.1 * j;
            gridBest = std::min(gridBest, fit::fitCurve(c, held).rmse);
        }
    }
    EXPECT_LE(r.rmse, gridBest * (1 + 1e-12)) << r.rmse << " against the grid's " << gridBest;
    // The one-diode optimum is a two-diode cell too.
    FitOptions one = o;
    one.diodes = DiodeModel::One;
    EXPECT_LT(r.rmse, fit::fitCurve(c, one).rmse);

    EXPECT_LT(relative(r.rmse, mirelka_test::rmseOf(r.cell, r.second, c, true)), 1e-12);

    for (std::size_t k = 0; k < fit::twoDiodeCount; ++k) {
        for (const double step : {1 - 1e-5, 1 + 1e-5}) {
            CellParameters p = r.cell;
            SecondDiode d = r.second;
            fit::fittedValue(p, d, k) *= step;
            if (p.n > 2 || d.n2 > 2 || p.n < 1 || d.n2 < 1)
                continue; // beyond the bounds
            EXPECT_GT(mirelka_test::rmseOf(p, d, c), r.rmse) << fit::fittedName(k) << " times " << step;
        }
    }
}

// A lit two-diode curve without noise gives its cell back, with the diodes in order whichever
// start found them; bounds keep the ideality factors where they are told.
TEST(TwoDiodeFit, GivesNoiseFreeCellsBackWithinBounds)
{
    struct Case {
        const char *name;
        CellParameters p;
        SecondDiode d;
    };
    const Case cases[] = {
        {"default cell", {0.5, 1e-13, 10e-3, 10, 50e3, 1, 300}, {1e-9, 2}},
        {"156 mm cell", {243.36, 2e-13, 0.041, 0.003, 200, 1.05, 298.15}, {5e-9, 1.8}},
    };
    for (const Case &c : cases) {
        const MeasuredCurve m = mirelka_test::litCurve(c.p, c.d, 60);
        FitOptions o;
        o.S = c.p.S;
        o.T = c.p.T;
        o.diodes = DiodeModel::Two;
        const FitResult r = fit::fitCurve(m, o);
        SCOPED_TRACE(c.name);
        EXPECT_LT(r.rmse, 1e-9 * c.p.Jph * c.p.S);
        EXPECT_LT(relative(r.cell.Rs, c.p.Rs), 1e-3);
        EXPECT_LT(relative(r.cell.Rsh, c.p.Rsh), 1e-3);
        EXPECT_LT(relative(r.cell.n, c.p.n), 1e-3);
        EXPECT_LT(relative(r.second.n2, c.d.n2), 1e-3);
        EXPECT_LT(relative(r.second.Jo2, c.d.Jo2), 1e-2);

        o.bounds[fit::fitted::n] = fit::Bound{1.1, 1.3};
        o.bounds[fit::fitted::n2] = fit::Bound{2.2, 3};
        const FitResult bounded = fit::fitCurve(m, o);
        EXPECT_GE(bounded.cell.n, 1.1);
        EXPECT_LE(bounded.cell.n, 1.3);
        EXPECT_GE(bounded.second.n2, 2.2);
        EXPECT_LE(bounded.second.n2, 3);
        EXPECT_GT(bounded.rmse, r.rmse);
    }
}

// Synthetic dark curves with 0.5 % noise: two diodes give Rs, Rsh and Jo2 back; points at and
// around 0 A (of either sign) take part without harm.
TEST(DarkFit, FindsBothDiodesAndTheResistancesOfNoisyDarkCurves)
{
    struct Case {
        const char *name;
        CellParameters p;
        SecondDiode d;
        double Vmax;
    };
    const Case cases[] = {
        {"25 cm^2 cell", {25, 2e-12, 0, 0.02, 500, 1, 300}, {5e-8, 2}, 0.75},
        {"1 cm^2 cell behind 0.5 ohm", {1, 1e-12, 0, 0.5, 1e4, 1.05, 300}, {1e-8, 1.9}, 0.8},
        {"small cell", {0.5, 1e-13, 0, 10, 50e3, 1, 300}, {1e-9, 2}, 0.8},
    };
    for (const Case &c : cases) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            const model::TwoDiodeCell cell(c.p, c.d);
            MeasuredCurve m = mirelka_test::syntheticCurve([&](double V) { return cell.current(V); }, -0.2, c.Vmax, 60,
                                                           {0, 0.005, seed});
            m.V.push_back(0);
            m.I.push_back(seed == 2 ? -1e-15 : 0);
            FitOptions o;
            o.S = c.p.S;
            o.T = c.p.T;
            o.dark = true;
            o.diodes = DiodeModel::Two;
            const FitResult r = fit::fitCurve(m, o);
            EXPECT_TRUE(r.dark);
            EXPECT_EQ(r.cell.Jph, 0);
            EXPECT_TRUE(r.held[fit::fitted::Jph]);
            EXPECT_LT(relative(r.cell.Rs, c.p.Rs), 0.03) << r.cell.Rs;
            EXPECT_LT(relative(r.cell.Rsh, c.p.Rsh), 0.03) << r.cell.Rsh;
            EXPECT_LT(relative(r.second.Jo2, c.d.Jo2), 0.25) << r.second.Jo2;
            // About the noise: ln(1 + 0.005 e) is 0.005 e.
            EXPECT_LT(r.logRmse, 0.0065);
            EXPECT_TRUE(std::none_of(r.warnings.begin(), r.warnings.end(),
                                     [](const std::string &w) { return w.find("changes sign") != std::string::npos; }));
        }
    }
}

// A one-diode dark curve without noise gives its cell back in the one-diode dark fit.
TEST(DarkFit, GivesAOneDiodeDarkCellBack)
{
    const CellParameters p{4, 3e-12, 0, 0.1, 2e3, 1.2, 300};
    const model::ExactCell cell(p);
    const MeasuredCurve m = mirelka_test::syntheticCurve([&](double V) { return cell.current(V); }, -0.1, 0.75, 40);
    FitOptions o;
    o.S = p.S;
    o.dark = true;
    const FitResult r = fit::fitCurve(m, o);
    EXPECT_EQ(r.diodes, DiodeModel::One);
    EXPECT_EQ(r.second.Jo2, 0);
    for (std::size_t k : {fit::fitted::Jo, fit::fitted::Rs, fit::fitted::Rsh, fit::fitted::n})
        EXPECT_LT(relative(r.cell.*fit::fittedField(k).value, p.*fit::fittedField(k).value), 1e-6)
            << fit::fittedField(k).name;
}

TEST(DeviceFit, RefusesBoundsAndHeldValuesOutsideTheModel)
{
    const MeasuredCurve c = mirelka_test::benchmarkCurve();
    FitOptions o;
    o.held[fit::fitted::Jo2] = 1e-6;
    EXPECT_THROW(fit::fitCurve(c, o), std::invalid_argument); // a one-diode fit has no Jo2
    for (const fit::Bound b : {fit::Bound{2, 1}, fit::Bound{-1, 2}, fit::Bound{0, 0}, fit::Bound{NAN, 1}}) {
        FitOptions bounded;
        bounded.diodes = DiodeModel::Two;
        bounded.bounds[fit::fitted::n] = b;
        EXPECT_THROW(fit::fitCurve(c, bounded), std::invalid_argument) << b.low << ":" << b.high;
    }
    // A held ideality pair in either order is a fit of the other five.
    FitOptions held;
    held.T = mirelka_test::benchmarkT;
    held.diodes = DiodeModel::Two;
    held.held[fit::fitted::n] = 2;
    held.held[fit::fitted::n2] = 1.3;
    const FitResult r = fit::fitCurve(c, held);
    EXPECT_EQ(r.cell.n, 2);
    EXPECT_EQ(r.second.n2, 1.3);
    EXPECT_TRUE(r.held[fit::fitted::n2]);
    EXPECT_EQ(r.standardError[fit::fitted::n2], 0);
}

// The residuals' analytic Jacobian by all seven parameters against Ceres' numeric one: a lit
// two-diode cell, the same in the coordinates of the valley search (log Jo and log Jo2 seen at a
// junction voltage), and a dark one compared as logarithms.
TEST(DeviceFit, JacobianMatchesNumericDifferentiation)
{
    const CellParameters lit{25.52, 8e-8, 0.0298, 0.038, 58, 1.37, 306.15};
    CellParameters dark = lit;
    dark.Jph = 0;
    const SecondDiode d{2e-6, 2};
    const std::vector<double> V = {-0.2, 0.2, 0.45, 0.55, 0.62};
    const struct {
        const char *name;
        CellParameters cell;
        fit::ResidualForm form;
        double junction;
    } cases[] = {
        {"lit", lit, fit::ResidualForm::lit(0.76), 0},
        {"lit, at the junction", lit, fit::ResidualForm::lit(0.76), 0.5},
        {"dark", dark, fit::ResidualForm::dark(2), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const model::TwoDiodeCell cell(c.cell, d);
        std::vector<double> I;
        for (const double v : V)
            I.push_back(cell.current(v) * 1.01);
        fit::HeldValues held;
        if (c.form.logarithmic)
            held[fit::fitted::Jph] = 0; // as a dark fit holds it
        const fit::ParameterSet plain(c.cell.S, c.cell.T, held, DiodeModel::Two);
        const fit::ParameterSet set = c.junction > 0 ? plain.atJunction(c.junction) : plain;
        const std::atomic<bool> cancelled = false;
        const fit::CurrentResiduals block(set, V.data(), I.data(), V.size(), c.form, cancelled);
        EXPECT_TRUE(mirelka_test::jacobiansAgree(mirelka_test::probe(block, set.logs(c.cell, d)), 1e-6, 1e-8));
    }
}

} // namespace
