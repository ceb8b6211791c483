/*
 * Moves a measured curve from one irradiance and temperature to another by procedure 1, 2 or 4.
 * translateCurve checks the request, negates the currents into the generated sign, works out what
 * all points share and then translates each point independently of its neighbours. The checks must
 * come first, because the later steps read the optional coefficients without testing them. Results
 * outside the range of a double throw an error naming the likely coefficient or condition, while a
 * large step or a curve that stops early only adds a warning.
 */
#include "fit/iec60891.h"

#include "fit/measuredfigures.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <string_view>

// The procedures point by point, currents generated, ΔT = T2 − T1:
//   1: I2 = I1 + Isc1 (G2/G1 − 1) + α ΔT
//      V2 = V1 − Rs (I2 − I1) − κ I2 ΔT + β ΔT
//   2: I2 = I1 (G2/G1) / (1 + α_rel (T1 − T2))
//      V2 = V1 − (Rs + κ (T1 − T2)) (I2 − I1) − κ I2 ΔT + Voc2 (β_rel ΔT f + 1 − 1/f),
//      f = 1 + B1 ln(G2/G1) + B2 ln²(G2/G1)
//   4: I' = I1 + Isc1 (G2/G1 − 1), V' = V1 − Rs (I' − I1)
//      I2 = I' + α ΔT, V2 = V' + ΔT/T1 (V' − N ε)

namespace fit {

namespace {

// Written as a negated comparison so that NaN is refused too; the second test refuses infinity.
void requirePositive(double value, const char *what)
{
    if (!(value > 0) || !std::isfinite(value))
        throw TranslationError(std::string(what) + " must be greater than 0 (it is " + fp::shortestText(value) + ")");
}

std::vector<double> generated(const MeasuredCurve &curve)
{
    std::vector<double> I(curve.I.size());
    std::transform(curve.I.begin(), curve.I.end(), I.begin(), [](double i) { return -i; });
    return I;
}

void addWarnings(const TranslationRequest &r, double Isc1, const std::vector<double> &I2,
                 std::vector<std::string> &warnings)
{
    // A current at or below 0 shows that the curve reaches open circuit. An empty curve has none
    // and is warned about as well.
    if (!std::any_of(I2.begin(), I2.end(), [](double i) { return i <= 0; }))
        warnings.push_back(std::string(r.to.G > r.from.G
                                           ? "translating to a higher irradiance needs measured points past Voc, "
                                             "down to a current of -" +
                                                 fp::significantText(Isc1 * (r.to.G / r.from.G - 1), 4) + " A; "
                                           : "") +
                           "the translated curve stops short of open circuit");
    // The limit applies in both directions, and the message gives the factor as a number above 1:
    // a ratio of 0.125 reads as 8.
    const double ratio = r.to.G / r.from.G;
    if (ratio > largeIrradianceRatio || ratio < 1 / largeIrradianceRatio)
        warnings.push_back("a large translation: the irradiance changes by a factor of " +
                           fp::shortestText(ratio > 1 ? ratio : 1 / ratio) + " (more than " +
                           fp::shortestText(largeIrradianceRatio) + ")");
    if (std::fabs(r.to.T - r.from.T) > largeTemperatureStep)
        warnings.push_back("a large translation: the temperature changes by " +
                           fp::shortestText(std::fabs(r.to.T - r.from.T)) + " K (more than " +
                           fp::shortestText(largeTemperatureStep) + " K)");
}

// A translated point and the terms it adds to the measured one, each named by the coefficient
// or condition behind it, so that a point beyond the range of a double names its cause: the
// first term that is not finite, else the largest.
struct Term {
    // Signed, in A for a current's term and in V for a voltage's.
    double value = 0;
    const char *field = "";
};
struct TranslatedPoint {
    double V = 0;
    double I = 0;
    // Procedure 2 fills all seven. The slots that 1 and 4 leave over stay 0, so they cannot
    // outrank a term that is larger or not finite.
    std::array<Term, 7> terms;
};

// What every point of one translation shares.
struct Translation {
    // A reference, so the request must outlive this object.
    const TranslationRequest &r;
    double Isc1 = 0;          // A, procedures 1 and 4
    double ratio = 1;         // G2 / G1
    double dT = 0;            // T2 − T1, K
    double f = 1;             // procedure 2's 1 + B1 ln(G2/G1) + B2 ln²(G2/G1)
    double currentFactor = 1; // procedure 2's 1 + α_rel (T1 − T2)

    // Dereferences the coefficients of the chosen procedure, so checkTranslation must have passed.
    // It does not test its results; translateCurve does that for each point.
    TranslatedPoint at(double V1, double I1) const
    {
        const TranslationCoefficients &c = r.coefficients;
        TranslatedPoint p;
        switch (r.procedure) {
        case Procedure::One: {
            // With Isc1 = 5 A, a ratio of 2, alpha = 0.002 A/K and dT = 25 K, a current of 4 A
            // becomes 4 + 5 + 0.05 = 9.05 A.
            const Term irradiance{Isc1 * (ratio - 1), "G"}, temperature{*c.alpha * dT, "alpha"};
            p.I = I1 + irradiance.value + temperature.value;
            // These terms need the translated current, so p.I is set first. Continuing with Rs =
            // 0.2, kappa = 0.001 and beta = -0.1, a point at 30 V moves by -1.01, -0.23 and -2.5 V
            // to about 26.26 V.
            const Term drop{-*c.Rs * (p.I - I1), "Rs"}, resistance{-*c.kappa * p.I * dT, "kappa"},
                voltage{*c.beta * dT, "beta"};
            p.V = V1 + drop.value + resistance.value + voltage.value;
            p.terms = {irradiance, temperature, drop, resistance, voltage};
            break;
        }
        case Procedure::Two: {
            // Voc moves to Voc2 from Voc1 = Voc2 / f − β_rel Voc2 f (T2 − T1): the absolute
            // dVoc/dT at G1 is β_rel Voc2 f, larger than at G2 where G1 is the lower.
            const Term scaled{I1 * ratio, "G"};
            // With I1 = 4 A, a ratio of 2, alpha-rel = 0.0004 and T2 25 K above T1, the factor is
            // 0.99 and the current 8 / 0.99 = 8.08 A.
            p.I = scaled.value / currentFactor;
            // The product (Rs + κ (T1 − T2)) (I2 − I1) is split in two so that an overflow can be
            // put down to Rs or to kappa. At equal irradiances f is 1 and the Voc2 term vanishes.
            const Term drop{-*c.Rs * (p.I - I1), "Rs"},
                dropChange{-*c.kappa * (r.from.T - r.to.T) * (p.I - I1), "kappa"},
                resistance{-*c.kappa * p.I * dT, "kappa"}, temperature{*c.Voc2 * *c.betaRel * dT * f, "beta-rel"},
                irradiance{*c.Voc2 * (1 - 1 / f), "Voc2"};
            p.V = V1 + drop.value + dropChange.value + resistance.value + temperature.value + irradiance.value;
            // The second entry is the whole current, not an addition. It follows `scaled`, so when
            // both overflow the first one, G, is named.
            p.terms = {scaled, Term{p.I, "alpha-rel"}, drop, dropChange, resistance, temperature, irradiance};
            break;
        }
        case Procedure::Four: {
            const Term irradiance{Isc1 * (ratio - 1), "G"};
            // Irradiance and temperature are applied in turn: the drop over Rs uses only the
            // current step from irradiance, unlike procedure 1, where the alpha term counts too.
            const double Iprime = I1 + irradiance.value;
            const Term drop{-*c.Rs * (Iprime - I1), "Rs"};
            const double Vprime = V1 + drop.value;
            // Together these add dT/T1 (V' − N ε). With T1 = 300 K, dT = 30 K, V' = 36 V, 60 cells
            // and epsilon 1.2 V, that is 0.1 (36 − 72) = -3.6 V, giving 32.4 V. The gap term is
            // named after the larger of its two factors.
            const Term temperature{*c.alpha * dT, "alpha"}, scaling{dT / r.from.T * Vprime, "T"},
                gap{-dT / r.from.T * *c.cells * c.epsilon,
                    std::fabs(c.epsilon) > std::fabs(*c.cells) ? "epsilon" : "cells"};
            p.I = Iprime + temperature.value;
            p.V = Vprime + scaling.value + gap.value;
            p.terms = {irradiance, temperature, drop, scaling, gap};
            break;
        }
        }
        return p;
    }
};

} // namespace

namespace {

// neededBy is searched for the procedure's number as one character, so the enum's values must stay
// single digits.
bool needs(const CoefficientField &field, Procedure procedure)
{
    return std::string_view(field.neededBy).find(static_cast<char>('0' + static_cast<int>(procedure))) !=
           std::string_view::npos;
}

} // namespace

std::vector<std::string> neededCoefficients(Procedure procedure)
{
    std::vector<std::string> names;
    for (const CoefficientField &field : coefficientFields)
        if (needs(field, procedure))
            names.emplace_back(field.name);
    return names;
}

// Tests whether a value is present, not what it is: a coefficient given as 0 is not missing. Names
// come in the table's order.
std::vector<std::string> missingCoefficients(Procedure procedure, const TranslationCoefficients &c)
{
    std::vector<std::string> missing;
    for (const CoefficientField &field : coefficientFields)
        if (needs(field, procedure) && !(c.*field.value))
            missing.emplace_back(field.name);
    return missing;
}

void checkTranslation(const TranslationRequest &r)
{
    // G1 and T1 are divisors later, and the logarithm of G2/G1 needs both irradiances above 0.
    requirePositive(r.from.G, "the measured irradiance G1");
    requirePositive(r.from.T, "the measured temperature T1");
    requirePositive(r.to.G, "the target irradiance G2");
    requirePositive(r.to.T, "the target temperature T2");
    // Every coefficient given is checked, even one the procedure does not use.
    for (const CoefficientField &field : coefficientFields)
        if (const std::optional<double> &value = r.coefficients.*field.value; value && !std::isfinite(*value))
            throw TranslationRangeError(field.name, std::string(field.name) + " must be a finite number (it is " +
                                                        fp::shortestText(*value) + ")");
    // epsilon is a plain number outside the table of optional coefficients, so it needs its own
    // test.
    if (!std::isfinite(r.coefficients.epsilon))
        throw TranslationRangeError("epsilon", "epsilon must be a finite number (it is " +
                                                   fp::shortestText(r.coefficients.epsilon) + ")");
    // Comes last, so a bad value is reported before a missing one.
    const std::vector<std::string> missing = missingCoefficients(r.procedure, r.coefficients);
    if (!missing.empty())
        throw MissingCoefficients("procedure " + std::to_string(static_cast<int>(r.procedure)) + " needs " +
                                  platform::fieldList(missing));
}

TranslatedCurve translateCurve(const MeasuredCurve &curve, const TranslationRequest &r)
{
    checkTranslation(r);

    const std::vector<double> I1 = generated(curve);
    const std::vector<double> &V1 = curve.V;
    const TranslationCoefficients &c = r.coefficients;
    Translation t{r};
    t.ratio = r.to.G / r.from.G;
    t.dT = r.to.T - r.from.T;
    if (r.procedure == Procedure::Two) {
        // For a ratio of 0.2, x is -1.609; B1 = 0.05 and B2 = 0 then give f = 0.92.
        const double x = std::log(t.ratio);
        t.f = 1 + *c.B1 * x + *c.B2 * x * x;
        t.currentFactor = 1 + *c.alphaRel * (r.from.T - r.to.T);
        // f is a divisor in the Voc2 term. The negated test also catches NaN, and the error names
        // the coefficient with the larger term.
        if (!(t.f > 0))
            throw TranslationRangeError(std::fabs(*c.B1 * x) >= std::fabs(*c.B2 * x * x) ? "B1" : "B2",
                                        "B1 and B2 make f = 1 + B1 ln(G2/G1) + B2 ln(G2/G1)^2 " +
                                            fp::shortestText(t.f) + ", not above 0");
        if (!(t.currentFactor > 0))
            throw TranslationRangeError("alpha-rel", "alpha-rel makes 1 + alpha-rel (T1 - T2) " +
                                                         fp::shortestText(t.currentFactor) + ", not above 0");
    } else {
        // Read from the generated currents; procedure 2 scales by the ratio instead and leaves
        // Isc1 at 0.
        t.Isc1 = shortCircuitCurrent(V1, I1).value;
    }

    TranslatedCurve out;
    out.V.resize(V1.size());
    out.I.resize(V1.size());
    for (std::size_t k = 0; k < V1.size(); ++k) {
        const TranslatedPoint p = t.at(V1[k], I1[k]);
        if (!std::isfinite(p.I) || !std::isfinite(p.V)) {
            // Orders a finite term below one that is not, and finite terms by size. Among 3,
            // infinity and NaN the infinity wins, as the first that is not finite; if all are
            // finite and only their sum overflowed, the largest is named.
            const auto culprit = std::max_element(p.terms.begin(), p.terms.end(), [](const Term &a, const Term &b) {
                return std::isfinite(a.value) && (!std::isfinite(b.value) || std::fabs(a.value) < std::fabs(b.value));
            });
            throw TranslationRangeError(culprit->field, "the translated curve leaves the range of a double at the "
                                                        "measured point of " +
                                                            fp::shortestText(V1[k]) + " V");
        }
        out.V[k] = p.V;
        out.I[k] = p.I;
    }
    // Must run before the sign is turned back, because it looks for generated currents at or below
    // 0.
    addWarnings(r, t.Isc1, out.I, out.warnings);
    // The points were computed as generated currents; a curve in the model's sign gets them
    // negated again.
    if (curve.sign == CurrentSign::Model)
        for (double &i : out.I)
            i = -i;
    return out;
}

// One line per point in the measured order, with the currents in the sign translateCurve left them
// in.
std::string translatedCurveText(const TranslatedCurve &curve)
{
    std::string text = "V,I\n";
    for (std::size_t k = 0; k < curve.V.size(); ++k)
        text += fp::shortestText(curve.V[k]) + ',' + fp::shortestText(curve.I[k]) + '\n';
    return text;
}

} // namespace fit
