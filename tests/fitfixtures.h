#pragma once
// What the fit tests share: the benchmark cell's measured curve, one maker of synthetic curves,
// and the check of a residual block's analytic Jacobian against Ceres' numeric one.

#include "fit/curvereader.h"
#include "model/cellparameters.h"
#include "model/device.h"
#include "model/twodiodecell.h"
#include "tests/exactreference.h"

#include <ceres/cost_function.h>
#include <ceres/gradient_checker.h>
#include <ceres/manifold.h>
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <cstddef>
#include <random>
#include <sstream>
#include <vector>

namespace mirelka_test {

/// The 26-point curve of a 57 mm silicon cell at 33 °C used throughout the parameter-extraction
/// literature, currents in the model's sign.
inline fit::MeasuredCurve benchmarkCurve()
{
    const double points[][2] = {
        {-0.2057, 0.7640}, {-0.1291, 0.7620}, {-0.0588, 0.7605}, {0.0057, 0.7605}, {0.0646, 0.7600}, {0.1185, 0.7590},
        {0.1678, 0.7570},  {0.2132, 0.7570},  {0.2545, 0.7555},  {0.2924, 0.7540}, {0.3269, 0.7505}, {0.3585, 0.7465},
        {0.3873, 0.7385},  {0.4137, 0.7280},  {0.4373, 0.7065},  {0.4590, 0.6755}, {0.4784, 0.6320}, {0.4960, 0.5730},
        {0.5119, 0.4990},  {0.5265, 0.4130},  {0.5398, 0.3165},  {0.5521, 0.2120}, {0.5633, 0.1035}, {0.5736, -0.0100},
        {0.5833, -0.1230}, {0.5900, -0.2100},
    };
    fit::MeasuredCurve c;
    for (const auto &p : points) {
        c.V.push_back(p[0]);
        c.I.push_back(-p[1]);
    }
    return c;
}

/// The benchmark cell's temperature, K.
inline constexpr double benchmarkT = 306.15;
/// The best RMSE the literature reports for the one-diode model with exact currents, A.
inline constexpr double benchmarkRmse = 7.730062e-4;

/// How a synthetic curve is disturbed: each current gains normal noise of `absolute` A and of
/// `relative` times itself.
struct Noise {
    double absolute = 0;
    double relative = 0;
    unsigned seed = 1;
};

/// `count` points at voltages from `from` to `to` in even steps, the current there current(V)
/// (model sign) with the noise.
template <class Current>
fit::MeasuredCurve syntheticCurve(const Current &current, double from, double to, std::size_t count,
                                  const Noise &noise = {})
{
    std::mt19937_64 random(noise.seed);
    std::normal_distribution<double> normal(0, 1);
    fit::MeasuredCurve c;
    for (std::size_t k = 0; k < count; ++k) {
        const double V = from + (to - from) * static_cast<double>(k) / static_cast<double>(count - 1);
        double I = current(V);
        if (noise.relative > 0)
            I *= 1 + noise.relative * normal(random);
        if (noise.absolute > 0)
            I += noise.absolute * normal(random);
        c.V.push_back(V);
        c.I.push_back(I);
    }
    return c;
}

/// `count` points of a lit cell (one diode, or two) from a tenth of its Voc below 0 V to 5 %
/// beyond Voc, with normal noise of `noise` times its Isc.
inline fit::MeasuredCurve litCurve(const model::CellParameters &p, const model::SecondDiode &second, std::size_t count,
                                   double noise = 0, unsigned seed = 1)
{
    const model::TwoDiodeCell cell(p, second);
    const model::ExactFigures f = cell.figures();
    return syntheticCurve([&](double V) { return cell.current(V); }, -0.1 * f.Voc, 1.05 * f.Voc, count,
                          {noise * f.Isc, 0, seed});
}

/// The RMSE of a cell's currents at the curve's voltages against the curve's: from the exact
/// solver, or with `reference` from the 50-digit solution.
inline double rmseOf(const model::CellParameters &p, const model::SecondDiode &second, const fit::MeasuredCurve &c,
                     bool reference = false)
{
    const model::TwoDiodeCell cell(p, second);
    const Reference precise(p, second);
    double squares = 0;
    for (std::size_t k = 0; k < c.V.size(); ++k) {
        const double I = reference ? static_cast<double>(precise.current(c.V[k])) : cell.current(c.V[k]);
        squares += (I - c.I[k]) * (I - c.I[k]);
    }
    return std::sqrt(squares / static_cast<double>(c.V.size()));
}

/// A residual block's analytic Jacobian at `parameters` and the numeric one of Ceres'
/// GradientChecker (Ridders' extrapolation).
struct Jacobians {
    Eigen::MatrixXd analytic;
    Eigen::MatrixXd numeric;
    Eigen::VectorXd residuals;
};

inline Jacobians probe(const ceres::CostFunction &block, std::vector<double> parameters)
{
    const ceres::GradientChecker checker(&block, static_cast<const std::vector<const ceres::Manifold *> *>(nullptr),
                                         ceres::NumericDiffOptions());
    // The results' matrices are allocated inside libceres, whose Eigen frees them its own way;
    // freed by this file's Eigen they are freed wrongly (AddressSanitizer sees it). One set of
    // results, kept for the whole run and only ever resized by Ceres, is never freed here.
    static auto *const results = new ceres::GradientChecker::ProbeResults;
    const double *blocks[] = {parameters.data()};
    checker.Probe(blocks, 1e-6, results);
    EXPECT_TRUE(results->return_value);
    return {results->jacobians.at(0), results->numeric_jacobians.at(0), results->residuals};
}

/// Every entry of the two Jacobians within `relative` of the larger, or within `floor` of each
/// other where both are small (a slope that cancels to rounding).
inline ::testing::AssertionResult jacobiansAgree(const Jacobians &j, double relative, double floor)
{
    for (Eigen::Index r = 0; r < j.analytic.rows(); ++r)
        for (Eigen::Index c = 0; c < j.analytic.cols(); ++c) {
            const double a = j.analytic(r, c), n = j.numeric(r, c);
            if (!(std::fabs(a - n) <= relative * std::max(std::fabs(a), std::fabs(n)) + floor)) {
                std::ostringstream why;
                why << "residual " << r << ", parameter " << c << ": analytic " << a << ", numeric " << n;
                return ::testing::AssertionFailure() << why.str();
            }
        }
    return ::testing::AssertionSuccess();
}

} // namespace mirelka_test
