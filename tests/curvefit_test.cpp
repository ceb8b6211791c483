#include "fit/curvefit.h"
#include "fit/currentresiduals.h"
#include "fit/parameterset.h"
#include "model/exactcell.h"
#include "tests/fitfixtures.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <atomic>
#include <regex>
#include <string>
#include <vector>

namespace {

using fit::FitOptions;
using fit::FitResult;
using fit::MeasuredCurve;
using model::CellParameters;

struct Kind {
    const char *name;
    CellParameters cell; // S, Jo, Jph, Rs, Rsh, n, T
};

const Kind kinds[] = {
    {"small cell", {0.5, 1e-13, 10e-3, 10, 50e3, 1, 300}},
    {"real cell", {25.52, 1.2174e-8, 0.029811, 0.0365469, 52.88979, 1.475956, 306.15}},
    {"156 mm cell", {243, 3e-13, 0.042, 0.002, 40, 1.05, 298.15}},
    {"36-cell module", {1, 9e-8, 5, 0.3, 200, 46.8, 300}},
};

double relative(double a, double b)
{
    return std::fabs(a / b - 1);
}

FitOptions optionsFor(const CellParameters &p)
{
    FitOptions o;
    o.S = p.S;
    o.T = p.T;
    return o;
}

double rmseOf(const CellParameters &p, const MeasuredCurve &c)
{
    return mirelka_test::rmseOf(p, {}, c);
}

void expectParametersBack(const CellParameters &fitted, const CellParameters &truth, double tolerance)
{
    for (std::size_t k = 0; k < fit::oneDiodeCount; ++k) {
        const auto member = fit::fittedField(k).value;
        EXPECT_LT(relative(fitted.*member, truth.*member), tolerance)
            << fit::fittedField(k).name << " " << fitted.*member << " for " << truth.*member;
    }
}

TEST(CurveFit, NoiseFreeCurvesGiveTheirParametersBack)
{
    for (const Kind &kind : kinds) {
        for (const std::size_t count : {std::size_t{26}, std::size_t{5000}}) {
            SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(count) + " points");
            const FitResult r = fit::fitCurve(mirelka_test::litCurve(kind.cell, {}, count), optionsFor(kind.cell));
            expectParametersBack(r.cell, kind.cell, 1e-6);
            EXPECT_TRUE(r.converged);
            EXPECT_TRUE(r.crossesZero);
            // The module fitted as one diode keeps its n of 46.8, with a word on it.
            const std::size_t warned = kind.cell.n > fit::maximumIdeality ? 1 : 0;
            ASSERT_EQ(r.warnings.size(), warned) << r.warnings.front();
            if (warned)
                EXPECT_TRUE(r.warnings.front().starts_with("n is 46.8, beyond a cell's")) << r.warnings.front();
            EXPECT_EQ(r.points, count);
            EXPECT_EQ(r.cell.S, kind.cell.S);
            EXPECT_EQ(r.cell.T, kind.cell.T);
        }
    }
}

// A module's curve fitted with the number of its cells gives one cell's parameters: the
// 36-cell module above is 36 cells of n = 1.3 with Rs and Rsh a 36th of the module's.
TEST(CurveFit, ModuleCurvesGiveTheParametersOfOneCell)
{
    const CellParameters module = kinds[3].cell;
    CellParameters cell = module;
    cell.n = module.n / 36;
    cell.Rs = module.Rs / 36;
    cell.Rsh = module.Rsh / 36;
    for (const double noise : {0.0, 1e-3}) {
        SCOPED_TRACE(noise);
        const MeasuredCurve c = mirelka_test::litCurve(module, {}, 200, noise);
        FitOptions o = optionsFor(module);
        o.cells = 36;
        const FitResult r = fit::fitCurve(c, o);
        if (noise == 0)
            expectParametersBack(r.cell, cell, 1e-6);
        EXPECT_NEAR(r.cell.n, 1.3, noise == 0 ? 1e-6 : 0.05);
        // The same residuals as the fit of the whole module as one diode of n = 46.8.
        const FitResult whole = fit::fitCurve(c, optionsFor(module));
        EXPECT_NEAR(r.rmse, whole.rmse, 1e-6 * whole.rmse + 1e-15);
        EXPECT_NEAR(r.cell.n * 36, whole.cell.n, 1e-6 * whole.cell.n);
    }
    FitOptions refused = optionsFor(module);
    refused.cells = 0;
    EXPECT_THROW(fit::fitCurve(mirelka_test::litCurve(module, {}, 30), refused), model::DomainError);
}

TEST(CurveFit, NoisyCurvesFitNoWorseThanTheirOwnParameters)
{
    for (const Kind &kind : kinds) {
        for (const double noise : {1e-3, 1e-2}) {
            for (unsigned seed = 1; seed <= 3; ++seed) {
                SCOPED_TRACE(std::string(kind.name) + ", noise " + std::to_string(noise) + ", seed " +
                             std::to_string(seed));
                const MeasuredCurve c = mirelka_test::litCurve(kind.cell, {}, 26, noise, seed);
                const FitResult r = fit::fitCurve(c, optionsFor(kind.cell));
                EXPECT_LE(r.rmse, rmseOf(kind.cell, c));
                EXPECT_NEAR(r.rmse, rmseOf(r.cell, c), 1e-12 * r.rmse);
                EXPECT_TRUE(r.converged);
            }
        }
    }
}

TEST(CurveFit, HeldParametersKeepTheirValues)
{
    const CellParameters truth = kinds[1].cell;
    const MeasuredCurve c = mirelka_test::litCurve(truth, {}, 26);

    FitOptions o = optionsFor(truth);
    o.held[fit::fitted::Rs] = truth.Rs;
    FitResult r = fit::fitCurve(c, o);
    expectParametersBack(r.cell, truth, 1e-6);
    EXPECT_EQ(r.cell.Rs, truth.Rs);
    EXPECT_TRUE(r.held[fit::fitted::Rs]);
    EXPECT_EQ(r.standardError[fit::fitted::Rs], 0);

    // A wrong ideality factor held: the rest does what it can.
    o.held[fit::fitted::n] = 1.3;
    r = fit::fitCurve(c, o);
    EXPECT_EQ(r.cell.n, 1.3);
    EXPECT_EQ(r.cell.Rs, truth.Rs);
    EXPECT_GT(r.rmse, 1e-4);
    EXPECT_NEAR(r.rmse, rmseOf(r.cell, c), 1e-12 * r.rmse);

    // All held: nothing moves, the residuals are those of the held cell.
    for (std::size_t k = 0; k < fit::oneDiodeCount; ++k)
        o.held[k] = 1.01 * (truth.*fit::fittedField(k).value);
    r = fit::fitCurve(c, o);
    CellParameters held = truth;
    for (std::size_t k = 0; k < fit::oneDiodeCount; ++k)
        held.*fit::fittedField(k).value = *o.held[k];
    EXPECT_NEAR(r.rmse, rmseOf(held, c), 1e-12 * r.rmse);
    EXPECT_EQ(r.cell.Jph, held.Jph);

    // The model's domain: no series resistance is a cell, no shunt resistance is not.
    o = optionsFor(truth);
    o.held[fit::fitted::Rs] = 0;
    EXPECT_EQ(fit::fitCurve(c, o).cell.Rs, 0);
    o.held[fit::fitted::Rsh] = 0;
    EXPECT_THROW(fit::fitCurve(c, o), model::DomainError);
    o = optionsFor(truth);
    o.S = -1;
    EXPECT_THROW(fit::fitCurve(c, o), model::DomainError);
}

TEST(CurveFit, ReachesTheBestPublishedRmseOfTheBenchmarkCell)
{
    const MeasuredCurve c = mirelka_test::benchmarkCurve();
    FitOptions o;
    o.T = mirelka_test::benchmarkT;
    const FitResult r = fit::fitCurve(c, o);
    EXPECT_TRUE(r.converged);
    EXPECT_LT(relative(r.rmse, mirelka_test::benchmarkRmse), 1e-7) << r.rmse;

    // The RMSE of the fitted cell with currents solved independently in 50 digits.
    EXPECT_LT(relative(r.rmse, mirelka_test::rmseOf(r.cell, {}, c, true)), 1e-12);

    // A minimum: moving any parameter either way makes it worse.
    for (std::size_t k = 0; k < fit::oneDiodeCount; ++k) {
        for (const double step : {1 - 1e-5, 1 + 1e-5}) {
            CellParameters moved = r.cell;
            moved.*fit::fittedField(k).value *= step;
            EXPECT_GT(rmseOf(moved, c), r.rmse) << fit::fittedField(k).name;
        }
    }

    // The area only scales the densities.
    o.S = 25.52;
    const FitResult scaled = fit::fitCurve(c, o);
    EXPECT_LT(relative(scaled.rmse, r.rmse), 1e-9);
    EXPECT_LT(relative(scaled.cell.Jph * 25.52, r.cell.Jph), 1e-7);
    EXPECT_LT(relative(scaled.cell.n, r.cell.n), 1e-7);
}

// The residuals' analytic Jacobian (implicit differentiation of the cell equation) against
// Ceres' numeric one, across the curve of every kind of cell; and the standard errors against
// s^2 (J^T J)^-1 of the numeric Jacobian at the benchmark cell's optimum.
TEST(CurveFit, JacobianAndStandardErrorsMatchNumericDifferentiation)
{
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const fit::ParameterSet set(kind.cell.S, kind.cell.T, {});
        const double Voc = model::ExactCell(kind.cell).figures().Voc;
        MeasuredCurve points;
        for (const double share : {-0.2, 0.0, 0.5, 0.9, 1.0, 1.2}) {
            points.V.push_back(share * Voc);
            points.I.push_back(0);
        }
        const std::atomic<bool> cancelled = false;
        const fit::ResidualForm form = fit::ResidualForm::lit(kind.cell.Jph * kind.cell.S);
        const fit::CurrentResiduals block(set, points.V.data(), points.I.data(), points.V.size(), form, cancelled);
        // Differences of currents of size Iph lose about 1e-16 Iph / 1e-6 to rounding.
        EXPECT_TRUE(mirelka_test::jacobiansAgree(mirelka_test::probe(block, set.logs(kind.cell)), 1e-6, 1e-8));
    }

    const MeasuredCurve c = mirelka_test::benchmarkCurve();
    FitOptions o;
    o.T = mirelka_test::benchmarkT;
    const FitResult r = fit::fitCurve(c, o);
    const fit::ParameterSet set(o.S, o.T, {});
    const std::atomic<bool> cancelled = false;
    const fit::CurrentResiduals block(set, c.V.data(), c.I.data(), c.V.size(), fit::ResidualForm::lit(1), cancelled);
    const mirelka_test::Jacobians j = mirelka_test::probe(block, set.logs(r.cell));
    const double n = static_cast<double>(c.V.size());
    const Eigen::MatrixXd covariance =
        (j.numeric.transpose() * j.numeric).inverse() * (j.residuals.squaredNorm() / (n - fit::oneDiodeCount));
    for (std::size_t k = 0; k < fit::oneDiodeCount; ++k) {
        const double value = r.cell.*fit::fittedField(k).value;
        const auto at = static_cast<Eigen::Index>(k);
        EXPECT_NEAR(r.standardError[k], value * std::sqrt(covariance(at, at)), 1e-4 * r.standardError[k])
            << fit::fittedField(k).name;
    }
}

TEST(CurveFit, WarnsOfWhatTheDataCannotTell)
{
    // Measured only up to the knee: no zero crossing.
    const CellParameters real = kinds[1].cell;
    MeasuredCurve c = mirelka_test::litCurve(real, {}, 40);
    while (c.I.back() > -0.5 * real.Jph * real.S) {
        c.V.pop_back();
        c.I.pop_back();
    }
    FitResult r = fit::fitCurve(c, optionsFor(real));
    EXPECT_FALSE(r.crossesZero);
    ASSERT_FALSE(r.warnings.empty());
    EXPECT_EQ(r.warnings.back(), "the measured current never changes sign; Voc is extrapolated");

    // A shunt far beyond what 1 % noise lets one see.
    CellParameters tight = real;
    tight.Rsh = 1e7;
    r = fit::fitCurve(mirelka_test::litCurve(tight, {}, 26, 1e-2), optionsFor(tight));
    EXPECT_GT(r.standardError[fit::fitted::Rsh], r.cell.Rsh);
    // One sentence either way: a share of the value, or an unbounded error named by its parameter.
    const std::regex sentence(
        "Rsh is at the edge of what the data can determine: (its standard error is [0-9.e+]+ % of "
        "its value|the standard error of Rsh is unbounded)");
    bool warned = false;
    for (const std::string &w : r.warnings)
        warned = warned || std::regex_match(w, sentence);
    EXPECT_TRUE(warned);
}

TEST(CurveFit, ReportsProgressAndCancels)
{
    const MeasuredCurve c = mirelka_test::litCurve(kinds[3].cell, {}, 3000);
    FitOptions o = optionsFor(kinds[3].cell);
    std::vector<double> shares;
    o.progress = [&shares](double share) {
        shares.push_back(share);
        return true;
    };
    fit::fitCurve(c, o);
    ASSERT_GT(shares.size(), 7u);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_EQ(shares.front(), 0);
    EXPECT_EQ(shares.back(), 1);

    for (const std::size_t stop : {std::size_t{0}, std::size_t{3}, shares.size() - 2}) {
        std::size_t calls = 0;
        o.progress = [&](double) { return calls++ < stop; };
        EXPECT_THROW(fit::fitCurve(c, o), fit::FitCancelled) << stop;
        EXPECT_EQ(calls, stop + 1);
    }
}

} // namespace

// A lit curve (model sign) delivers power between 0 V and Voc; a dark one none.
TEST(CurveFit, TellsADarkCurveByThePowerItDelivers)
{
    model::CellParameters lit = kinds[0].cell;
    model::CellParameters dark = lit;
    dark.Jph = 0;
    const fit::MeasuredCurve litPoints = mirelka_test::litCurve(lit, {}, 40);
    const fit::MeasuredCurve darkPoints =
        mirelka_test::syntheticCurve([&](double V) { return model::TwoDiodeCell(dark, {}).current(V); }, -0.2, 0.7, 40);
    EXPECT_FALSE(fit::isDarkCurve(litPoints));
    EXPECT_TRUE(fit::isDarkCurve(darkPoints));
}

// Currents beyond any cell's leave no finite RMSE: the fit has failed, never converged.
TEST(CurveFit, FailsWhereItsNumbersAreNotFinite)
{
    fit::MeasuredCurve huge = mirelka_test::benchmarkCurve();
    for (double &I : huge.I)
        I *= 1e299;
    fit::FitOptions options;
    options.S = 25.52;
    options.T = mirelka_test::benchmarkT;
    EXPECT_THROW(fit::fitCurve(huge, options), fit::FitFailed);
}
