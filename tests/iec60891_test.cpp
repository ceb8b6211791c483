/*
 * Checks the translation of measured I–V curves between irradiances and temperatures against
 * independent references. A small fixed curve and one full coefficient set feed most tests; the
 * procedures' formulas are restated in long double and compared point by point, and a one-diode
 * model supplies a second reference. The remaining tests pin down the refusals, their exact
 * messages and the warnings. The fixture's numbers are repeated in the restated formulas and in
 * several expected texts, so they have to change together.
 */
#include "fit/iec60891.h"
#include "fit/measuredfigures.h"
#include "model/exactcell.h"
#include "platform/numbertext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using fit::Procedure;
using fit::TranslationRequest;

// A small measured curve, generated current, unsorted, 0 V between two points.
fit::MeasuredCurve smallCurve(fit::CurrentSign sign = fit::CurrentSign::Generated)
{
    fit::MeasuredCurve c;
    c.V = {0.3, -0.05, 0.05, 0.45, 0.55, 0.62, 0.6};
    const std::vector<double> generated = {2.9, 3.02, 3.0, 2.6, 1.4, -0.3, 0.2};
    // Currents are stored negated whatever sign is asked for. The sign field only decides how the
    // translated currents come back, which the first test undoes before comparing.
    for (const double i : generated)
        c.I.push_back(-i);
    c.sign = sign;
    return c;
}

// Fills the coefficients of all three procedures, so a test that starts from here can fail only
// through what it changes. The same values stand as long double literals in restated.
fit::TranslationCoefficients allCoefficients()
{
    fit::TranslationCoefficients c;
    c.alpha = 1.5e-3;
    c.beta = -2.2e-3;
    c.alphaRel = 5e-4;
    c.betaRel = -3.6e-3;
    c.Voc2 = 0.63;
    c.Rs = 0.012;
    c.kappa = 4e-5;
    c.B1 = 0.04;
    c.B2 = -0.005;
    c.cells = 1;
    c.epsilon = 1.232;
    return c;
}

// Isc1 of smallCurve: the least-squares line through its three points nearest 0 V (-0.05 V,
// 0.05 V, 0.3 V; the tenth of Voc about 0 V holds only two), solved in closed form.
long double smallCurveIsc()
{
    const long double V[] = {-0.05L, 0.05L, 0.3L}, I[] = {3.02L, 3.0L, 2.9L};
    long double mV = 0, mI = 0;
    for (int k = 0; k < 3; ++k) {
        mV += V[k] / 3;
        mI += I[k] / 3;
    }
    long double sVI = 0, sVV = 0;
    for (int k = 0; k < 3; ++k) {
        sVI += (V[k] - mV) * (I[k] - mI);
        sVV += (V[k] - mV) * (V[k] - mV);
    }
    // The line's value at 0 V. The means are 0.1 V and 2.97333 A and the slope is -0.023 / 0.065 =
    // -0.35385 A/V, which gives about 3.0087 A.
    return mI - sVI / sVV * mV;
}

// The three procedures restated in long double as the standard writes them.
struct Point {
    long double V, I;
};
// Takes and returns the generated current, positive below open circuit. When both conditions are
// equal, each branch gives the point back unchanged.
Point restated(Procedure p, long double V1, long double I1, long double G1, long double T1, long double G2,
               long double T2)
{
    const long double Isc1 = smallCurveIsc(), a = 1.5e-3L, b = -2.2e-3L, aRel = 5e-4L, bRel = -3.6e-3L, Voc2 = 0.63L,
                      Rs = 0.012L, k = 4e-5L, B1 = 0.04L, B2 = -0.005L, N = 1, eps = 1.232L;
    if (p == Procedure::One) {
        // The current comes first because the voltage needs I2. From 800 W/m² and 318.15 K to 1000
        // W/m² and 298.15 K, the point (0.05 V, 3 A) gets 3 + 3.0087 · 0.25 - 0.03 = 3.7222 A, and
        // then 0.05 - 0.00867 + 0.00298 + 0.044 = 0.0883 V.
        const long double I2 = I1 + Isc1 * (G2 / G1 - 1) + a * (T2 - T1);
        return {V1 - Rs * (I2 - I1) - k * I2 * (T2 - T1) + b * (T2 - T1), I2};
    }
    if (p == Procedure::Two) {
        const long double L = logl(G2 / G1), f = 1 + B1 * L + B2 * L * L;
        // The temperature difference is T1 - T2 here and in Rs1, the reverse of the other terms.
        // Cooling by 20 K therefore divides the current by 1.01 and raises Rs from 0.012 to
        // 0.0128.
        const long double I2 = I1 * (G2 / G1) / (1 + aRel * (T1 - T2));
        const long double Rs1 = Rs + k * (T1 - T2);
        return {V1 - Rs1 * (I2 - I1) - k * I2 * (T2 - T1) + Voc2 * (bRel * (T2 - T1) * f + 1 - 1 / f), I2};
    }
    // Procedure 4 works in two steps: irradiance at constant temperature, then temperature. The
    // second moves the voltage in proportion to its distance from N · eps: 0.5 V at 300 K becomes
    // 0.5 + 10/300 · (0.5 - 1.232) = 0.4756 V at 310 K.
    const long double Ip = I1 + Isc1 * (G2 / G1 - 1), Vp = V1 - Rs * (Ip - I1);
    return {Vp + (T2 - T1) / T1 * (Vp - N * eps), Ip + a * (T2 - T1)};
}

TEST(Iec60891, ProceduresAgreeWithTheirRestatement)
{
    // Brighter and cooler, dimmer and warmer, no change at all, and a large step up in both.
    const struct {
        double G1, T1, G2, T2;
    } moves[] = {
        {800, 318.15, 1000, 298.15}, {1000, 298.15, 700, 323.15}, {1000, 298.15, 1000, 298.15}, {450, 280, 1100, 305}};
    for (const Procedure p : {Procedure::One, Procedure::Two, Procedure::Four}) {
        for (const auto &m : moves) {
            for (const auto sign : {fit::CurrentSign::Generated, fit::CurrentSign::Model}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(p)) + " " + std::to_string(m.G2) + " " +
                             std::to_string(m.T2));
                fit::MeasuredCurve curve = smallCurve(sign);
                const TranslationRequest request{p, {m.G1, m.T1}, {m.G2, m.T2}, allCoefficients()};
                const fit::TranslatedCurve out = fit::translateCurve(curve, request);
                ASSERT_EQ(out.V.size(), curve.V.size());
                for (std::size_t k = 0; k < curve.V.size(); ++k) {
                    // Point k of the result belongs to measured point k, although the voltages are
                    // unsorted.
                    const Point want = restated(p, curve.V[k], -curve.I[k], m.G1, m.T1, m.G2, m.T2);
                    // The relative tolerance leaves room for double rounding; the small absolute
                    // part covers values close to 0.
                    EXPECT_NEAR(out.V[k], static_cast<double>(want.V),
                                1e-12 * std::fabs(static_cast<double>(want.V)) + 1e-15);
                    const double I = sign == fit::CurrentSign::Generated ? out.I[k] : -out.I[k];
                    EXPECT_NEAR(I, static_cast<double>(want.I), 1e-12 * std::fabs(static_cast<double>(want.I)) + 1e-15);
                }
            }
        }
    }
}

// Procedure 1 with the cell's own Rs moves a one-diode curve onto the cell whose photocurrent
// is larger by Isc1·(G2/G1 − 1) exactly (the junction voltage V + I·Rs is kept), and procedure
// 2's open-circuit point lands on Voc2.
TEST(Iec60891, MovesAModelCurveOntoTheModelAtTheTarget)
{
    model::CellParameters p{100, 1e-10, 0.02, 0.005, 40, 1.2, 298.15};
    const model::ExactCell low(p);
    fit::MeasuredCurve curve;
    std::vector<double> generated;
    for (int k = -10; k <= 72; ++k) {
        curve.V.push_back(k * 0.01);
        curve.I.push_back(low.current(k * 0.01));
        generated.push_back(-curve.I.back());
    }
    // The photocurrent density rises by Isc1 · 0.75 / S. Isc1 comes from the same kind of fit to
    // the sampled points, not from the model, because the two cells must differ by the amount the
    // translation adds.
    p.Jph += fit::shortCircuitCurrent(curve.V, generated).value * (700.0 / 400 - 1) / p.S;
    const model::ExactCell high(p);
    curve.sign = fit::CurrentSign::Model;
    TranslationRequest r{Procedure::One, {400, 298.15}, {700, 298.15}, {}};
    // With equal temperatures these three have no effect, but procedure 1 refuses to run while one
    // of them is unset.
    r.coefficients.alpha = 0;
    r.coefficients.beta = 0;
    r.coefficients.kappa = 0;
    r.coefficients.Rs = 0.005;
    const fit::TranslatedCurve out = fit::translateCurve(curve, r);
    // The target cell is evaluated at the translated voltage, since the series resistance term
    // shifts V as well as I.
    for (std::size_t k = 0; k < out.V.size(); ++k)
        EXPECT_NEAR(out.I[k], high.current(out.V[k]), 1e-12 * 3.5) << out.V[k];
    EXPECT_TRUE(out.warnings.empty());

    // Procedure 2: a curve whose Voc scales by f with G lands on Voc2 at open circuit.
    fit::MeasuredCurve line;
    line.V = {0, 0.2, 0.4, 0.5, 0.6, 0.7};
    line.I = {-3, -2.9, -2.5, -1.5, 0, 1.5}; // Voc 0.6 V, model sign
    TranslationRequest two{Procedure::Two, {500, 300}, {1000, 300}, allCoefficients()};
    two.coefficients.betaRel = 0;
    // The literals are B1 and B2 of allCoefficients, and the irradiance ratio is 2, so f is about
    // 1.0253. At open circuit both currents are 0 and V2 = 0.6 + Voc2 · (1 - 1/f), which is 0.6 ·
    // f for Voc2 = 0.6 · f.
    const double f = 1 + 0.04 * std::log(2) - 0.005 * std::log(2) * std::log(2);
    two.coefficients.Voc2 = 0.6 * f;
    EXPECT_NEAR(fit::translateCurve(line, two).V[4], 0.6 * f, 1e-15);
    // With a temperature step as well, open circuit lands on Voc2 when the cell's dVoc/dT at G1
    // is β_rel·Voc2·f: Voc1 = Voc2/f − β_rel·Voc2·f·ΔT.
    two.to.T = 320;
    two.coefficients.betaRel = -3e-3;
    // The 20 is the step from 300 K to 320 K. Voc2 comes to about 0.579 V, and the correction Voc2
    // - Voc2 · (1/f - β_rel · 20 · f) is Voc2 - 0.6, so adding it to 0.6 V leaves Voc2.
    two.coefficients.Voc2 = 0.6 / (1 / f - (-3e-3) * f * 20);
    EXPECT_NEAR(fit::translateCurve(line, two).V[4], *two.coefficients.Voc2, 1e-15);
}

TEST(Iec60891, RefusesImpossibleConditionsAndNamesMissingCoefficients)
{
    const fit::MeasuredCurve curve = smallCurve();
    const auto messageOf = [&](const TranslationRequest &r) {
        try {
            fit::translateCurve(curve, r);
        } catch (const std::invalid_argument &e) {
            return std::string(e.what());
        }
        // A request that is accepted by mistake shows up as a text mismatch in the table.
        return std::string("no error");
    };
    // Bad conditions come with a full coefficient set and missing coefficients with good
    // conditions, so each case has one cause. Epsilon is not asked for in procedure 4, even when
    // nothing has been set.
    const struct {
        TranslationRequest request;
        std::string message;
    } cases[] = {
        {{Procedure::One, {0, 300}, {1000, 298.15}, allCoefficients()},
         "the measured irradiance G1 must be greater than 0 (it is 0)"},
        {{Procedure::One, {1000, 300}, {1000, -1}, allCoefficients()},
         "the target temperature T2 must be greater than 0 (it is -1)"},
        {{Procedure::One, {1000, 300}, {1000, 298.15}, {}}, "procedure 1 needs alpha, beta, Rs, kappa"},
        {{Procedure::Two, {1000, 300}, {1000, 298.15}, {}},
         "procedure 2 needs alpha-rel, beta-rel, Voc2, Rs, kappa, B1, B2"},
        {{Procedure::Four, {1000, 300}, {1000, 298.15}, {}}, "procedure 4 needs alpha, Rs, cells"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(messageOf(c.request), c.message);
    // The coefficients are fields, for each front end to name its way.
    try {
        fit::checkTranslation({Procedure::Four, {1000, 300}, {1000, 298.15}, {}});
        ADD_FAILURE() << "no error";
    } catch (const fit::MissingCoefficients &e) {
        EXPECT_EQ(e.worded([](std::string_view name) { return std::string("<").append(name).append(">"); }),
                  "procedure 4 needs <alpha>, <Rs>, <cells>");
    }
    TranslationRequest partial{Procedure::Four, {1000, 300}, {1000, 298.15}, {}};
    partial.coefficients.Rs = 0.01;
    EXPECT_EQ(fit::missingCoefficients(Procedure::Four, partial.coefficients),
              (std::vector<std::string>{"alpha", "cells"}));
}

TEST(Iec60891, WarnsOfTheKnownFailureModes)
{
    fit::MeasuredCurve stopsAtVoc = smallCurve();
    stopsAtVoc.V.resize(5); // the last point at 0.55 V still delivers 1.4 A
    stopsAtVoc.I.resize(5);
    const auto warnings = [](const fit::MeasuredCurve &c, double G1, double T1, double G2, double T2) {
        return fit::translateCurve(c, {Procedure::One, {G1, T1}, {G2, T2}, allCoefficients()}).warnings;
    };
    // Open circuit at the target needs a measured current down to -Isc1 · (G2/G1 - 1). Here that
    // is about -0.158 A, and the curve reaches -0.3 A.
    EXPECT_TRUE(warnings(smallCurve(), 950, 300, 1000, 310).empty());
    // Doubling the irradiance needs about -3.009 A, far past the last point. A factor of exactly 2
    // does not yet count as large, so there is one warning only.
    const auto upward = warnings(smallCurve(), 500, 300, 1000, 300);
    ASSERT_EQ(upward.size(), 1u);
    EXPECT_EQ(upward[0], "translating to a higher irradiance needs measured points past Voc, down to a current of -" +
                             fp::significantText(static_cast<double>(smallCurveIsc()), 4) +
                             " A; the translated curve stops short of open circuit");
    // Even with nothing to translate, a curve that ends before open circuit is warned about.
    EXPECT_EQ(warnings(stopsAtVoc, 1000, 300, 1000, 300).size(), 1u);
    // A drop counts like a rise: 1000 / 400 is reported as 2.5.
    const auto large = warnings(smallCurve(), 1000, 300, 400, 340);
    ASSERT_EQ(large.size(), 2u);
    EXPECT_EQ(large[0], "a large translation: the irradiance changes by a factor of 2.5 (more than 2)");
    EXPECT_EQ(large[1], "a large translation: the temperature changes by 40 K (more than 30 K)");
}

// A translation beyond the range of a double is refused before any point is given, naming the
// coefficient or condition that takes it there.
TEST(Iec60891, RefusesPointsBeyondTheDoubleRange)
{
    const auto huge = [] {
        fit::TranslationCoefficients c = allCoefficients();
        for (const fit::CoefficientField &field : fit::coefficientFields)
            c.*field.value = 1e300;
        return c;
    };
    using Values = std::vector<std::pair<std::string, double>>;
    // Names must be spelled as in coefficientFields, because one that matches nothing is skipped
    // without a sign. Epsilon is matched separately.
    const auto with = [](const Values &values) {
        fit::TranslationCoefficients c = allCoefficients();
        for (const auto &[name, value] : values) {
            if (name == "epsilon")
                c.epsilon = value;
            for (const fit::CoefficientField &field : fit::coefficientFields)
                if (name == field.name)
                    c.*field.value = value;
        }
        return c;
    };
    // The irradiance ratio 1e600 overflows by itself. With huge coefficients both the Rs and the
    // kappa term overflow, and Rs is the one named. An alpha-rel of 0.5 over 10 K gives 1 - 5 =
    // -4, and a B1 of -10 makes f about -5.93.
    const struct {
        TranslationRequest request;
        std::string field, message;
    } cases[] = {
        {{Procedure::One, {1e-300, 298.15}, {1e300, 298.15}, allCoefficients()},
         "G",
         "the translated curve leaves the range of a double at the measured point of 0.3 V"},
        {{Procedure::Four, {1e-300, 298.15}, {1e300, 298.15}, allCoefficients()},
         "G",
         "the translated curve leaves the range of a double at the measured point of 0.3 V"},
        {{Procedure::One, {1000, 298.15}, {1000, 308.15}, huge()},
         "Rs",
         "the translated curve leaves the range of a double at the measured point of 0.3 V"},
        {{Procedure::Two, {1000, 298.15}, {1000, 308.15}, with({{"Voc2", 1e300}, {"beta-rel", 1e300}})},
         "beta-rel",
         "the translated curve leaves the range of a double at the measured point of 0.3 V"},
        {{Procedure::Four, {1000, 298.15}, {1000, 308.15}, with({{"epsilon", 1e308}, {"cells", 1e10}})},
         "epsilon",
         "the translated curve leaves the range of a double at the measured point of 0.3 V"},
        {{Procedure::Two, {1000, 298.15}, {1000, 308.15}, with({{"alpha-rel", 0.5}})},
         "alpha-rel",
         "alpha-rel makes 1 + alpha-rel (T1 - T2) -4, not above 0"},
        {{Procedure::Two, {1000, 298.15}, {2000, 298.15}, with({{"B1", -10}})},
         "B1",
         "B1 and B2 make f = 1 + B1 ln(G2/G1) + B2 ln(G2/G1)^2 " +
             fp::shortestText(1 - 10 * std::log(2) - 0.005 * std::log(2) * std::log(2)) + ", not above 0"},
        {{Procedure::One, {1000, 298.15}, {1000, 308.15}, with({{"kappa", INFINITY}})},
         "kappa",
         "kappa must be a finite number (it is inf)"},
    };
    for (const auto &c : cases) {
        try {
            fit::translateCurve(smallCurve(), c.request);
            ADD_FAILURE() << c.message;
        } catch (const fit::TranslationRangeError &e) {
            // The field is compared apart from the text, because the out-of-range message names
            // only the point and not the cause.
            EXPECT_EQ(e.field(), c.field);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

} // namespace
