/*
 * Checks runs of the cell model against an independent solution, and checks the hooks, the errors
 * and the reading of parameter texts. The run tests start from default CellParameters, change at
 * most one field and call runCharacteristic, which answers through its RunOutcome, through hooks
 * called on the way, or by throwing. bisect and modelCurrent supply reference values for Voc and
 * Isc; the other figures are held to fixed numbers or to relations with the parameters. Texts are
 * tested separately through readCellParameters, including that the default texts give the default
 * parameters.
 */
#include "model/characteristicrun.h"
#include "model/parametertable.h"
#include "model/sweep.h"
#include "platform/fpfault.h"
#include "platform/numbertext.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using model::CellParameters;

// The model equation solved independently: plain bisection on the exact formula in long
// double, with the library's expl and no stepping.
long double bisect(const std::function<long double(long double)> &f, long double lo, long double hi)
{
    // f must be negative at lo and positive at hi, since a negative value moves lo up and any
    // other moves hi down. Without a sign change the result just drifts to one end. 200 halvings
    // shrink the bracket beyond what long double can resolve.
    for (int i = 0; i < 200; ++i) {
        const long double mid = (lo + hi) / 2;
        (f(mid) < 0 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

long double modelCurrent(const CellParameters &p, long double V, long double I)
{
    const long double q = 1.6e-19L, k = 1.38e-23L;
    const long double drop = V - p.Rs * I;
    return p.Jo * p.S * (std::exp(q * drop / (p.n * k * p.T)) - 1) - p.Jph * p.S + drop / p.Rsh;
}

TEST(CharacteristicRun, DefaultFiguresMatchTheModelEquation)
{
    const CellParameters p;
    const model::RunOutcome run = model::runCharacteristic(p);
    // With I = 0 the expression depends on V alone and rises with it, so its zero is the
    // open-circuit voltage.
    const long double trueVoc = bisect([&](long double V) { return modelCurrent(p, V, 0); }, 0.5L, 0.8L);
    const long double trueIsc = -bisect([&](long double I) { return I - modelCurrent(p, 0, I); }, -0.01L, 0.01L);

    EXPECT_NEAR(run.figures.Voc, trueVoc, 2e-5);
    EXPECT_NEAR(run.figures.Isc, trueIsc, 1e-8);
    EXPECT_NEAR(run.figures.Roc, 15.2, 0.1);
    // Near short circuit the exponential term hardly changes, so the slope is that of Rs and Rsh
    // in series.
    EXPECT_NEAR(run.figures.Rsc, p.Rs + p.Rsh, 50);
    EXPECT_NEAR(run.figures.FF, 0.767, 0.001);
    EXPECT_NEAR(run.figures.efficiency, 5.03, 0.01);
    // The efficiency is a percentage of an input of 0.1 * S, so 5.03 corresponds to a Pmax of
    // 0.00503 * S.
    EXPECT_NEAR(run.figures.Pmax, run.figures.efficiency * 0.1 * p.S / 100, 1e-15);
    EXPECT_EQ(run.points, 1000);
    EXPECT_NEAR(run.unconverged, 76, 5);
    EXPECT_NEAR(run.evaluations, 1050000, 5000);
}

TEST(CharacteristicRun, OnlyConvergedPointsReachTheTrackerAndThePlot)
{
    int every = 0;
    std::vector<model::SweepPoint> plotted;
    model::RunHooks hooks;
    // everyPoint also sees the points that did not converge, so it counts all 1000, while plot
    // receives about 924.
    hooks.everyPoint = [&](const model::SweepPoint &) { ++every; };
    hooks.plot = [&](const model::SweepPoint &point) { plotted.push_back(point); };
    const model::RunOutcome run = model::runCharacteristic(CellParameters{}, hooks);
    EXPECT_EQ(every, 1000);
    EXPECT_EQ(static_cast<int>(plotted.size()), run.points - run.unconverged);
    for (const model::SweepPoint &point : plotted) {
        EXPECT_TRUE(point.converged);
        EXPECT_LT(point.I, 0.005);
    }
}

TEST(CharacteristicRun, FailuresCarryTheirMessages)
{
    struct Case {
        const char *what;
        // A pointer to member lets one table change a different parameter in each row, leaving the
        // rest at their defaults.
        double CellParameters::*field;
        double value;
        const char *message;
        // The number of plot calls expected before the failure; -1 leaves it unchecked.
        int plotted;
    };
    const Case cases[] = {
        {"Rsh = 0", &CellParameters::Rsh, 0, "0 による浮動小数点数除算", 0},
        {"n = 0", &CellParameters::n, 0, "0 による浮動小数点数除算", 0},
        {"S = 0: no power, Pmax/(Voc Isc) is 0/0", &CellParameters::S, 0, "不正な浮動小数点数演算命令", -1},
        {"photocurrent 0.01 A", &CellParameters::Jph, 20e-3, "どの電圧でも電流が収束しませんでした", 0},
        {"no current above zero", &CellParameters::Jo, 0, "0 による浮動小数点数除算", -1},
    };
    for (const Case &c : cases) {
        CellParameters p;
        p.*(c.field) = c.value;
        int plotted = 0;
        model::RunHooks hooks;
        hooks.plot = [&](const model::SweepPoint &) { ++plotted; };
        // Stays in place when nothing is thrown, so a run that wrongly succeeds fails the message
        // comparison.
        std::string message = "no error";
        try {
            model::runCharacteristic(p, hooks);
        } catch (const std::exception &e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message) << c.what;
        if (c.plotted >= 0) {
            EXPECT_EQ(plotted, c.plotted) << c.what;
        }
    }
}

TEST(CharacteristicRun, ExponentialOverflowIsReportedOncePerRun)
{
    CellParameters p;
    p.Rs = 5000;
    int reports = 0;
    model::RunHooks hooks;
    hooks.expOverflow = [&] { ++reports; };
    EXPECT_THROW(model::runCharacteristic(p, hooks), fp::FloatingPointError);
    // The second run uses the same hooks and must report again, reaching 2, so the once-only rule
    // has to be kept per run and not per process.
    EXPECT_EQ(reports, 1);
    EXPECT_THROW(model::runCharacteristic(p, hooks), fp::FloatingPointError);
    EXPECT_EQ(reports, 2);
}

TEST(CharacteristicRun, RepeatedRunsAgreeToTheBit)
{
    const model::RunOutcome a = model::runCharacteristic(CellParameters{});
    const model::RunOutcome b = model::runCharacteristic(CellParameters{});
    // Comparing bytes is stricter than comparing values, as it tells 0.0 from -0.0. It relies on
    // the figures having no padding, whose bytes could differ.
    EXPECT_EQ(std::memcmp(&a.figures, &b.figures, sizeof a.figures), 0);
}

} // namespace

namespace {

TEST(CharacteristicRun, CandidateBudgetStopsALongRun)
{
    model::RunHooks hooks;
    // The two budgets lie on either side of the roughly 1050000 evaluations expected of a default
    // run: 100000 must stop it and 2000000 must let it finish.
    hooks.candidateBudget = 100000;
    EXPECT_THROW(model::runCharacteristic(CellParameters{}, hooks), model::BudgetExceeded);
    hooks.candidateBudget = 2000000;
    EXPECT_NO_THROW(model::runCharacteristic(CellParameters{}, hooks));
}

} // namespace

namespace {

TEST(CharacteristicRun, ParametersAreReadInOrderUntilTheFirstBadText)
{
    // Seven different values make any swap of fields visible, for example the second text landing
    // in Jph instead of Jo.
    const CellParameters p = model::readCellParameters({"1", "2", "3", "4", "5", "6", "7"}, '.');
    EXPECT_EQ(std::vector<double>({p.S, p.Jo, p.Jph, p.Rs, p.Rsh, p.n, p.T}),
              std::vector<double>({1, 2, 3, 4, 5, 6, 7}));
    try {
        // Several later texts are bad as well, but the message must name 'x', the first one in
        // order.
        model::readCellParameters({"0.5", "x", "1e500", "", "y", "1", "300"}, '.');
        FAIL() << "no error";
    } catch (const fp::ConversionError &e) {
        EXPECT_STREQ(e.what(), "'x' は浮動小数点数ではありません");
    }
    // The decimal separator is an argument, so "0,5" reads as 0.5 when a comma is passed.
    EXPECT_EQ(model::readCellParameters({"0,5", "1", "1", "1", "1", "1", "1"}, ',').S, 0.5);
}

} // namespace

TEST(CellParameters, DefaultsAreTheInitialTextsAsTheWindowReadsThem)
{
    model::ParameterTexts texts;
    for (std::size_t i = 0; i < model::parameterFields.size(); ++i)
        texts[i] = model::parameterFields[i].defaultText;
    const CellParameters read = model::readCellParameters(texts, '.');
    const CellParameters defaults;
    for (const model::ParameterField &field : model::parameterFields) {
        SCOPED_TRACE(field.name);
        // The bit patterns are compared so that even a last-digit rounding difference or a changed
        // sign of zero fails.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read.*field.value), std::bit_cast<std::uint64_t>(defaults.*field.value));
        // strtod gives a second reading that does not depend on readCellParameters. It expects the
        // point as separator, as in the C locale a program starts with.
        EXPECT_EQ(defaults.*field.value, std::strtod(field.defaultText, nullptr));
    }
}
