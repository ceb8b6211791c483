#include "fit/curvefit.h"
#include "fit/currentslopes.h"
#include "model/exactcell.h"
#include "model/twodiodecell.h"
#include "model/cellmodel.h"

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <random>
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

// `count` points from a little below 0 V to a little beyond Voc, the exact current plus
// Gaussian noise of `noise` times Isc.
MeasuredCurve syntheticCurve(const CellParameters &p, std::size_t count, double noise = 0,
                             unsigned seed = 1)
{
    const model::ExactCell cell(p);
    const model::ExactFigures figures = cell.figures();
    std::mt19937_64 random(seed);
    std::normal_distribution<double> error(0, noise * figures.Isc);
    MeasuredCurve c;
    for (std::size_t k = 0; k < count; ++k) {
        const double V = figures.Voc * (-0.1 + 1.15 * static_cast<double>(k) / static_cast<double>(count - 1));
        c.V.push_back(V);
        c.I.push_back(cell.current(V) + (noise > 0 ? error(random) : 0));
    }
    return c;
}

double rmseOf(const CellParameters &p, const MeasuredCurve &c)
{
    const model::ExactCell cell(p);
    double squares = 0;
    for (std::size_t k = 0; k < c.V.size(); ++k)
        squares += std::pow(cell.current(c.V[k]) - c.I[k], 2);
    return std::sqrt(squares / static_cast<double>(c.V.size()));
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
            const FitResult r = fit::fitCurve(syntheticCurve(kind.cell, count), optionsFor(kind.cell));
            expectParametersBack(r.cell, kind.cell, 1e-6);
            EXPECT_TRUE(r.converged);
            EXPECT_TRUE(r.crossesZero);
            EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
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
        const MeasuredCurve c = syntheticCurve(module, 200, noise);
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
    EXPECT_THROW(fit::fitCurve(syntheticCurve(module, 30), refused), model::DomainError);
}

TEST(CurveFit, NoisyCurvesFitNoWorseThanTheirOwnParameters)
{
    for (const Kind &kind : kinds) {
        for (const double noise : {1e-3, 1e-2}) {
            for (unsigned seed = 1; seed <= 3; ++seed) {
                SCOPED_TRACE(std::string(kind.name) + ", noise " + std::to_string(noise) + ", seed " +
                             std::to_string(seed));
                const MeasuredCurve c = syntheticCurve(kind.cell, 26, noise, seed);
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
    const MeasuredCurve c = syntheticCurve(truth, 26);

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

using Float50 = boost::multiprecision::cpp_bin_float_50;

// The model current by bisection of the cell equation in 50 digits: an independent solution.
double preciseCurrent(const CellParameters &p, double V)
{
    const Float50 Io = Float50(p.Jo) * p.S, Iph = Float50(p.Jph) * p.S;
    const Float50 a = Float50(p.n) * model::cell::k * p.T / model::cell::q;
    Float50 low = -100, high = 100;
    for (int i = 0; i < 400; ++i) {
        const Float50 I = (low + high) / 2;
        const Float50 drop = V - p.Rs * I;
        const Float50 F = Io * (exp(drop / a) - 1) - Iph + drop / p.Rsh - I;
        (F > 0 ? low : high) = I;
    }
    return static_cast<double>((low + high) / 2);
}

// The 26-point curve of a 57 mm silicon cell at 33 °C used throughout the parameter-extraction
// literature; the best RMSE reported for the one-diode model with exact currents is 7.730062e-4 A.
MeasuredCurve benchmarkCurve()
{
    const double points[][2] = {
        {-0.2057, 0.7640}, {-0.1291, 0.7620}, {-0.0588, 0.7605}, {0.0057, 0.7605}, {0.0646, 0.7600},
        {0.1185, 0.7590},  {0.1678, 0.7570},  {0.2132, 0.7570},  {0.2545, 0.7555}, {0.2924, 0.7540},
        {0.3269, 0.7505},  {0.3585, 0.7465},  {0.3873, 0.7385},  {0.4137, 0.7280}, {0.4373, 0.7065},
        {0.4590, 0.6755},  {0.4784, 0.6320},  {0.4960, 0.5730},  {0.5119, 0.4990}, {0.5265, 0.4130},
        {0.5398, 0.3165},  {0.5521, 0.2120},  {0.5633, 0.1035},  {0.5736, -0.0100}, {0.5833, -0.1230},
        {0.5900, -0.2100},
    };
    MeasuredCurve c;
    for (const auto &p : points) {
        c.V.push_back(p[0]);
        c.I.push_back(-p[1]);
    }
    return c;
}

TEST(CurveFit, ReachesTheBestPublishedRmseOfTheBenchmarkCell)
{
    const MeasuredCurve c = benchmarkCurve();
    FitOptions o;
    o.T = 306.15;
    const FitResult r = fit::fitCurve(c, o);
    EXPECT_TRUE(r.converged);
    EXPECT_LT(relative(r.rmse, 7.730062e-4), 1e-7) << r.rmse;

    // The RMSE of the fitted cell with currents solved independently in 50 digits.
    double squares = 0;
    for (std::size_t k = 0; k < c.V.size(); ++k)
        squares += std::pow(preciseCurrent(r.cell, c.V[k]) - c.I[k], 2);
    EXPECT_LT(relative(r.rmse, std::sqrt(squares / 26)), 1e-12);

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

// dI/d(log p) by central differences of the exact current.
std::array<double, fit::oneDiodeCount> differenceSlopes(const CellParameters &p, double V)
{
    std::array<double, fit::oneDiodeCount> d{};
    const double h = 1e-6;
    for (std::size_t k = 0; k < fit::oneDiodeCount; ++k) {
        CellParameters up = p, down = p;
        up.*fit::fittedField(k).value *= std::exp(h);
        down.*fit::fittedField(k).value *= std::exp(-h);
        d[k] = (model::ExactCell(up).current(V) - model::ExactCell(down).current(V)) / (2 * h);
    }
    return d;
}

TEST(CurveFit, SlopesAndStandardErrorsMatchDifferences)
{
    for (const Kind &kind : kinds) {
        const model::ExactCell cell(kind.cell);
        const model::TwoDiodeCell two(kind.cell, {});
        const fit::CurrentSlopes slopes(two);
        const double Voc = cell.figures().Voc;
        for (const double share : {-0.2, 0.0, 0.5, 0.9, 1.0, 1.2}) {
            fit::Slopes d;
            const double I = slopes(share * Voc, d);
            EXPECT_EQ(I, cell.current(share * Voc));
            const auto reference = differenceSlopes(kind.cell, share * Voc);
            // Differences of currents of size Iph lose about 1e-16 Iph / 1e-6 to rounding.
            const double rounding = 1e-8 * kind.cell.Jph * kind.cell.S;
            for (std::size_t k = 0; k < fit::oneDiodeCount; ++k)
                EXPECT_NEAR(d[k], reference[k], 1e-6 * std::fabs(reference[k]) + rounding)
                    << kind.name << " at " << share << " Voc, " << fit::fittedField(k).name;
        }
    }

    // s^2 (J^T J)^-1 of a difference Jacobian, taken to the parameters.
    const MeasuredCurve c = benchmarkCurve();
    FitOptions o;
    o.T = 306.15;
    const FitResult r = fit::fitCurve(c, o);
    Eigen::MatrixXd J(26, 5);
    for (int i = 0; i < 26; ++i) {
        const auto d = differenceSlopes(r.cell, c.V[i]);
        for (int k = 0; k < 5; ++k)
            J(i, k) = d[k];
    }
    const Eigen::MatrixXd covariance = (J.transpose() * J).inverse() * (r.rmse * r.rmse * 26 / (26 - 5));
    for (std::size_t k = 0; k < fit::oneDiodeCount; ++k) {
        const double value = r.cell.*fit::fittedField(k).value;
        EXPECT_NEAR(r.standardError[k], value * std::sqrt(covariance(k, k)), 1e-4 * r.standardError[k])
            << fit::fittedField(k).name;
    }
}

TEST(CurveFit, WarnsOfWhatTheDataCannotTell)
{
    // Measured only up to the knee: no zero crossing.
    const CellParameters real = kinds[1].cell;
    MeasuredCurve c = syntheticCurve(real, 40);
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
    r = fit::fitCurve(syntheticCurve(tight, 26, 1e-2), optionsFor(tight));
    EXPECT_GT(r.standardError[fit::fitted::Rsh], r.cell.Rsh);
    // One sentence either way: a share of the value, or an unbounded error named by its parameter.
    const std::regex sentence("Rsh is at the edge of what the data can determine: (its standard error is [0-9.e+]+ % of "
                              "its value|the standard error of Rsh is unbounded)");
    bool warned = false;
    for (const std::string &w : r.warnings)
        warned = warned || std::regex_match(w, sentence);
    EXPECT_TRUE(warned);
}

TEST(CurveFit, ReportsProgressAndCancels)
{
    const MeasuredCurve c = syntheticCurve(kinds[3].cell, 3000);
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
