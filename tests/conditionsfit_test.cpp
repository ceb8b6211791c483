#include "fit/conditionsfit.h"
#include "fit/currentresiduals.h"
#include "fit/parameterset.h"
#include "model/conditions.h"
#include "model/exactcell.h"
#include "tests/fitfixtures.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using model::CellParameters;
using model::DeviceParameters;

struct Condition {
    double G;
    double Tcell;
};

DeviceParameters at(const DeviceParameters &device, Condition c)
{
    DeviceParameters d = device;
    d.conditions.G = c.G;
    d.conditions.Tcell = c.Tcell;
    return d;
}

// The device's curve at each condition from a little below 0 V to just past Voc, the
// delivered current disturbed by normal noise of `noise` times the curve's Isc (each curve's
// noise its own: seeds from `seed` on).
std::vector<fit::ConditionsCurve> curveSet(const DeviceParameters &device, const std::vector<Condition> &conditions,
                                           double noise, int points, unsigned seed)
{
    std::vector<fit::ConditionsCurve> curves;
    for (const Condition &c : conditions) {
        const model::ExactDevice d(at(device, c));
        const model::ExactFigures f = d.figures();
        fit::ConditionsCurve curve;
        curve.G = c.G;
        curve.Tcell = c.Tcell;
        curve.name = std::to_string(static_cast<int>(c.G)) + "-" + std::to_string(static_cast<int>(c.Tcell));
        curve.curve = mirelka_test::syntheticCurve([&](double V) { return d.current(V); }, -0.02 * f.Voc, 1.02 * f.Voc,
                                                   static_cast<std::size_t>(points),
                                                   {noise * f.Isc, 0, seed + static_cast<unsigned>(curves.size())});
        curves.push_back(std::move(curve));
    }
    return curves;
}

fit::FitOptions optionsFor(const DeviceParameters &device)
{
    fit::FitOptions o;
    o.S = device.cell.S;
    o.T = device.cell.T;
    o.cells = device.conditions.cells;
    return o;
}

double parameter(const CellParameters &cell, std::size_t k)
{
    return cell.*fit::fittedField(k).value;
}

// The residual block of every point of every curve at its own conditions, and its analytic and
// numeric (Ceres' GradientChecker) Jacobians by the logarithms of the reference parameters.
struct Linearised {
    Eigen::MatrixXd J; // numeric
    Eigen::VectorXd r;
};

Linearised differences(const DeviceParameters &fitted, const std::vector<fit::ConditionsCurve> &curves)
{
    std::vector<DeviceParameters> devices;
    std::vector<double> V, I;
    std::vector<std::size_t> curveOf;
    double largest = 0;
    for (std::size_t c = 0; c < curves.size(); ++c) {
        devices.push_back(at(fitted, {curves[c].G, curves[c].Tcell}));
        for (std::size_t i = 0; i < curves[c].curve.V.size(); ++i) {
            V.push_back(curves[c].curve.V[i] / fitted.conditions.cells);
            I.push_back(curves[c].curve.I[i]);
            curveOf.push_back(c);
            largest = std::max(largest, std::fabs(I.back()));
        }
    }
    const fit::ParameterSet set(fitted.cell.S, fitted.cell.T, {});
    const std::atomic<bool> cancelled = false;
    const fit::CurrentResiduals block(set, V.data(), I.data(), V.size(), fit::ResidualForm::lit(largest), cancelled,
                                      fit::PointConditions{devices, curveOf.data()});
    const mirelka_test::Jacobians j = mirelka_test::probe(block, set.logs(fitted.cell));
    // The slopes of each translated cell are the reference cell's (the derivation in conditionsfit.cpp).
    EXPECT_TRUE(mirelka_test::jacobiansAgree(j, 1e-6, 1e-8));
    return {j.numeric, j.residuals};
}

// The standard errors s^2 (J^T J)^-1 of the logarithms, taken to the parameters.
std::array<double, fit::oneDiodeCount> differenceErrors(const DeviceParameters &fitted,
                                                        const std::vector<fit::ConditionsCurve> &curves)
{
    const Linearised l = differences(fitted, curves);
    const double n = static_cast<double>(l.r.size());
    const Eigen::MatrixXd covariance =
        (l.J.transpose() * l.J).inverse() * (l.r.squaredNorm() / (n - fit::oneDiodeCount));
    std::array<double, fit::oneDiodeCount> errors;
    for (std::size_t k = 0; k < fit::oneDiodeCount; ++k)
        errors[k] = parameter(fitted.cell, k) *
                    std::sqrt(covariance(static_cast<Eigen::Index>(k), static_cast<Eigen::Index>(k)));
    return errors;
}

// A single silicon cell and a 36-cell module, each measured at seven conditions from 200 to
// 1100 W/m² and 288 to 338 K with 0.2 % noise: the joint fit finds the reference cell within a
// few percent (and within four standard errors), Pmax at the reference conditions within
// 0.5 %, and standard errors that a difference Jacobian of the device's currents confirms.
TEST(ConditionsFit, RecoversTheDeviceFromCurvesAtManyConditions)
{
    DeviceParameters cell;
    cell.cell = {25, 3e-12, 0.035, 0.012, 40, 1.2, 298.15};
    DeviceParameters module36;
    module36.cell = {156.25, 2e-11, 0.038, 0.004, 4, 1.3, 298.15};
    module36.temperature = {1.121, -0.0002677, 0.0004};
    module36.conditions.cells = 36;
    const std::vector<Condition> conditions = {{200, 288.15},  {400, 298.15},  {600, 313.15}, {800, 318.15},
                                               {1000, 298.15}, {1000, 328.15}, {1100, 338.15}};
    const struct {
        const char *name;
        DeviceParameters device;
    } cases[] = {{"cell", cell}, {"36-cell module", module36}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<fit::ConditionsCurve> curves = curveSet(c.device, conditions, 0.002, 80, 11);
        const fit::ConditionsFitResult r = fit::fitConditions(curves, optionsFor(c.device), c.device.temperature);
        EXPECT_TRUE(r.fit.converged);
        EXPECT_EQ(r.fit.points, 7u * 80u);
        EXPECT_EQ(r.fit.cell.T, c.device.cell.T);
        EXPECT_EQ(r.fit.cell.S, c.device.cell.S);
        for (std::size_t k = 0; k < fit::oneDiodeCount; ++k) {
            const double truth = parameter(c.device.cell, k), found = parameter(r.fit.cell, k);
            EXPECT_LT(std::fabs(found / truth - 1), 0.05) << fit::fittedName(k);
            EXPECT_LT(std::fabs(found - truth), 4 * r.fit.standardError[k]) << fit::fittedName(k);
        }
        DeviceParameters fitted = c.device;
        fitted.cell = r.fit.cell;
        const double truePmax = model::ExactDevice(c.device).figures().Pmax;
        EXPECT_LT(std::fabs(model::ExactDevice(fitted).figures().Pmax / truePmax - 1), 0.005);

        // Each curve's RMSE is its noise, 0.2 % of its Isc; the whole RMSE pools them.
        ASSERT_EQ(r.curves.size(), conditions.size());
        double squares = 0;
        for (std::size_t i = 0; i < conditions.size(); ++i) {
            const double Isc = model::ExactDevice(at(c.device, conditions[i])).figures().Isc;
            EXPECT_NEAR(r.curves[i].rmse / (0.002 * Isc), 1, 0.35) << curves[i].name;
            EXPECT_EQ(r.curves[i].points, 80u);
            EXPECT_TRUE(r.curves[i].crossesZero);
            squares += r.curves[i].rmse * r.curves[i].rmse * 80;
        }
        EXPECT_NEAR(r.fit.rmse, std::sqrt(squares / (7 * 80)), 1e-12 * r.fit.rmse);
        EXPECT_TRUE(r.fit.warnings.empty()) << r.fit.warnings.front();

        const std::array<double, fit::oneDiodeCount> errors = differenceErrors(fitted, curves);
        for (std::size_t k = 0; k < fit::oneDiodeCount; ++k)
            EXPECT_NEAR(r.fit.standardError[k] / errors[k], 1, 1e-3) << fit::fittedName(k);
    }
}

// One curve at 800 W/m² and 318 K: the reference cell is the curve's own fit translated back,
// its standard errors scaled with the parameters; the true cell lies within four of them. A held
// reference value stays as given.
TEST(ConditionsFit, OneCurveIsItsOwnFitTranslatedBack)
{
    DeviceParameters device;
    device.cell = {25, 3e-12, 0.035, 0.012, 300, 1.2, 298.15};
    const Condition condition{800, 318};
    const std::vector<fit::ConditionsCurve> curves = curveSet(device, {condition}, 0.002, 100, 3);
    const fit::ConditionsFitResult joint = fit::fitConditions(curves, optionsFor(device), device.temperature);

    fit::FitOptions own = optionsFor(device);
    own.T = condition.Tcell;
    const fit::FitResult alone = fit::fitCurve(curves[0].curve, own);
    const DeviceParameters back = model::referenceCell(alone.cell, condition.G, device.cell.T, device.temperature);
    for (std::size_t k = 0; k < fit::oneDiodeCount; ++k) {
        const double p = parameter(joint.fit.cell, k);
        EXPECT_NEAR(p / parameter(back.cell, k), 1, 1e-6) << fit::fittedName(k);
        EXPECT_NEAR(joint.fit.standardError[k] / p, alone.standardError[k] / parameter(alone.cell, k),
                    1e-4 * alone.standardError[k] / parameter(alone.cell, k))
            << fit::fittedName(k);
        EXPECT_LT(std::fabs(p - parameter(device.cell, k)), 4 * joint.fit.standardError[k]) << fit::fittedName(k);
    }
    EXPECT_NEAR(joint.fit.rmse / alone.rmse, 1, 1e-6);

    fit::FitOptions held = optionsFor(device);
    held.held[fit::fitted::n] = 1.2;
    held.held[fit::fitted::Rs] = 0.012;
    const fit::ConditionsFitResult withHeld = fit::fitConditions(curves, held, device.temperature);
    EXPECT_EQ(withHeld.fit.cell.n, 1.2);
    EXPECT_EQ(withHeld.fit.cell.Rs, 0.012);
    EXPECT_TRUE(withHeld.fit.held[fit::fitted::n] && withHeld.fit.held[fit::fitted::Rs]);
    EXPECT_EQ(withHeld.fit.standardError[fit::fitted::n], 0);
    EXPECT_NEAR(withHeld.fit.cell.Jph / device.cell.Jph, 1, 0.01);
}

// Curves of thousands of points are searched on a sample and finished on every point: the
// result is the optimum of every point (each column of the difference Jacobian is orthogonal to
// the residuals), and the truth lies within four standard errors.
TEST(ConditionsFit, LongCurvesAreSearchedOnASampleAndFinishedOnAll)
{
    DeviceParameters device;
    device.cell = {25, 3e-12, 0.035, 0.012, 40, 1.2, 298.15};
    const std::vector<fit::ConditionsCurve> curves = curveSet(device, {{300, 290}, {900, 330}}, 0.002, 2500, 9);
    const fit::ConditionsFitResult r = fit::fitConditions(curves, optionsFor(device), device.temperature);
    EXPECT_TRUE(r.fit.converged);
    EXPECT_EQ(r.fit.points, 5000u);
    DeviceParameters fitted = device;
    fitted.cell = r.fit.cell;
    const Linearised l = differences(fitted, curves);
    for (std::size_t k = 0; k < fit::oneDiodeCount; ++k) {
        const Eigen::VectorXd column = l.J.col(static_cast<Eigen::Index>(k));
        EXPECT_LT(std::fabs(column.dot(l.r)) / (column.norm() * l.r.norm()), 1e-6) << fit::fittedName(k);
        EXPECT_LT(std::fabs(parameter(r.fit.cell, k) - parameter(device.cell, k)), 4 * r.fit.standardError[k])
            << fit::fittedName(k);
    }
}

TEST(ConditionsFit, RefusesWhatItCannotFit)
{
    DeviceParameters device;
    device.cell = {25, 3e-12, 0.035, 0.012, 300, 1.2, 298.15};
    const std::vector<fit::ConditionsCurve> curves = curveSet(device, {{800, 318}, {400, 300}}, 0.002, 40, 5);
    const fit::FitOptions plain = optionsFor(device);
    const auto refusal = [&](std::vector<fit::ConditionsCurve> c, fit::FitOptions o) -> std::string {
        try {
            fit::fitConditions(c, o, device.temperature);
        } catch (const model::DomainError &e) {
            return std::string("domain: ") + e.what();
        } catch (const std::invalid_argument &e) {
            return std::string("argument: ") + e.what();
        }
        return "fitted";
    };
    fit::FitOptions twoDiode = plain, dark = plain, bounded = plain, badT = plain, badHeld = plain;
    twoDiode.diodes = fit::DiodeModel::Two;
    dark.dark = true;
    bounded.bounds[fit::fitted::n] = fit::Bound{1, 2};
    badT.T = 0;
    badHeld.held[fit::fitted::Rsh] = -1;
    std::vector<fit::ConditionsCurve> dim = curves, cold = curves, shortCurve = curves;
    dim[1].G = 0;
    cold[0].Tcell = -3;
    shortCurve[1].curve.V.resize(5);
    shortCurve[1].curve.I.resize(5);
    const std::string oneDiode =
        "argument: a fit across conditions fits the one-diode model to lit curves, without bounds";
    EXPECT_EQ(refusal({}, plain), "argument: a fit across conditions needs at least one curve");
    EXPECT_EQ(refusal(curves, twoDiode), oneDiode);
    EXPECT_EQ(refusal(curves, dark), oneDiode);
    EXPECT_EQ(refusal(curves, bounded), oneDiode);
    EXPECT_EQ(refusal(curves, badT), "domain: T must be greater than 0");
    EXPECT_EQ(refusal(curves, badHeld), "domain: Rsh must be greater than 0");
    EXPECT_EQ(refusal(dim, plain), "domain: G must be a finite number greater than 0");
    EXPECT_EQ(refusal(cold, plain), "domain: Tcell must be a finite number greater than 0");
    EXPECT_EQ(refusal(shortCurve, plain), "argument: 400-300: a fit needs a current for each of at least 6 voltages");

    // Cancelled: FitCancelled, at once.
    fit::FitOptions cancelled = plain;
    cancelled.progress = [](double) { return false; };
    EXPECT_THROW(fit::fitConditions(curves, cancelled, device.temperature), fit::FitCancelled);
}

} // namespace
