#include "fit/iec60891.h"

#include "platform/numbertext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string_view>

namespace fit {

namespace {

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
    if (!std::any_of(I2.begin(), I2.end(), [](double i) { return i <= 0; }))
        warnings.push_back(
            std::string(r.to.G > r.from.G ? "translating to a higher irradiance needs measured points past Voc, "
                                            "down to a current of -" +
                                                fp::shortestText(Isc1 * (r.to.G / r.from.G - 1)) + " A; "
                                          : "") +
            "the translated curve stops short of open circuit");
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

} // namespace

namespace {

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

std::vector<std::string> missingCoefficients(Procedure procedure, const TranslationCoefficients &c)
{
    std::vector<std::string> missing;
    for (const CoefficientField &field : coefficientFields)
        if (needs(field, procedure) && !(c.*field.value))
            missing.emplace_back(field.name);
    return missing;
}

double shortCircuitCurrent(const std::vector<double> &V, const std::vector<double> &I)
{
    constexpr auto none = std::numeric_limits<std::size_t>::max();
    std::size_t below = none, above = none;
    double atZero = 0;
    int zeros = 0;
    for (std::size_t k = 0; k < V.size(); ++k) {
        if (V[k] == 0) {
            atZero += I[k];
            ++zeros;
        } else if (V[k] < 0 && (below == none || V[k] > V[below])) {
            below = k;
        } else if (V[k] > 0 && (above == none || V[k] < V[above])) {
            above = k;
        }
    }
    if (zeros)
        return atZero / zeros;
    if (below == none || above == none) {
        // 0 V outside the curve: the line through the two points nearest it.
        std::vector<std::size_t> order(V.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return std::fabs(V[a]) < std::fabs(V[b]); });
        below = order.front();
        const auto second = std::find_if(order.begin(), order.end(), [&](std::size_t k) { return V[k] != V[below]; });
        if (second == order.end())
            throw std::invalid_argument("all voltages are equal");
        above = *second;
    }
    return I[below] + (0 - V[below]) * (I[above] - I[below]) / (V[above] - V[below]);
}

void checkTranslation(const TranslationRequest &r)
{
    requirePositive(r.from.G, "the measured irradiance G1");
    requirePositive(r.from.T, "the measured temperature T1");
    requirePositive(r.to.G, "the target irradiance G2");
    requirePositive(r.to.T, "the target temperature T2");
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
    const double Isc1 = shortCircuitCurrent(V1, I1);
    const TranslationCoefficients &c = r.coefficients;
    const double ratio = r.to.G / r.from.G;
    const double dT = r.to.T - r.from.T;

    TranslatedCurve out;
    out.V.resize(V1.size());
    out.I.resize(V1.size());
    for (std::size_t k = 0; k < V1.size(); ++k) {
        double I2 = 0, V2 = 0;
        switch (r.procedure) {
        case Procedure::One:
            I2 = I1[k] + Isc1 * (ratio - 1) + *c.alpha * dT;
            V2 = V1[k] - *c.Rs * (I2 - I1[k]) - *c.kappa * I2 * dT + *c.beta * dT;
            break;
        case Procedure::Two: {
            // Voc moves to f·Voc with the irradiance and by β_rel·Voc2 per kelvin, so that the
            // open-circuit point lands on Voc2: the β term is divided by f.
            const double x = std::log(ratio);
            const double f = 1 + *c.B1 * x + *c.B2 * x * x;
            const double Rs1 = *c.Rs + *c.kappa * (r.from.T - r.to.T);
            I2 = I1[k] * ratio / (1 + *c.alphaRel * (r.from.T - r.to.T));
            V2 = V1[k] - Rs1 * (I2 - I1[k]) - *c.kappa * I2 * dT + *c.Voc2 * (*c.betaRel * dT / f + 1 - 1 / f);
            break;
        }
        case Procedure::Four: {
            const double Iprime = I1[k] + Isc1 * (ratio - 1);
            const double Vprime = V1[k] - *c.Rs * (Iprime - I1[k]);
            I2 = Iprime + *c.alpha * dT;
            V2 = Vprime + dT / r.from.T * (Vprime - *c.cells * c.epsilon);
            break;
        }
        }
        out.V[k] = V2;
        out.I[k] = I2;
    }
    addWarnings(r, Isc1, out.I, out.warnings);
    if (curve.sign == CurrentSign::Model)
        for (double &i : out.I)
            i = -i;
    return out;
}

std::string translatedCurveText(const TranslatedCurve &curve)
{
    std::string text = "V,I\n";
    for (std::size_t k = 0; k < curve.V.size(); ++k)
        text += fp::shortestText(curve.V[k]) + ',' + fp::shortestText(curve.I[k]) + '\n';
    return text;
}

} // namespace fit
