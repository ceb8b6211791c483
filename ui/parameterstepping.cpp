/*
 * Steps a value by applying a one-step rule repeatedly, each result rounded to decimal digits
 * before it feeds the next step. steppedValue() picks the rule by scale and keeps the last finite
 * value it reached. canStep() tries one step through the same function, so its answer agrees with
 * what stepping does.
 */
#include "ui/parameterstepping.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace stepping {

namespace {

constexpr double firstStepFromZero = 1e-3;
constexpr int stepsPerDecade = 10;
constexpr int logarithmicDigits = 3; // 1, 1.26, 1.58, 2, 2.51, … per decade
constexpr int linearDigits = 15;     // clears the sum's binary residue, keeps typed digits

// The value rounded to `digits` significant decimal digits, without the C library's locale.
double significant(double value, int digits)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
    double rounded = value;
    std::from_chars(buffer, written.ptr, rounded);
    return rounded;
}

double linearStep(double value, int direction)
{
    // Zero has no leading decade (its logarithm is infinite), so it needs a fixed first step.
    if (value == 0)
        return direction > 0 ? firstStepFromZero : 0;
    // Towards zero from a power of ten takes the finer step of the decade below it.
    const bool towardZero = direction * value < 0;
    // The tiny reduction puts an exact power of ten into the decade below: 10 steps down by 0.01
    // to 9.99, but up by 0.1 to 10.1.
    const double magnitude = std::fabs(value) * (towardZero ? 1 - 1e-12 : 1);
    const double step = std::pow(10.0, std::floor(std::log10(magnitude)) - 2);
    return significant(value + direction * step, linearDigits);
}

double logarithmicStep(double value, int direction)
{
    if (!(value > 0))
        return value;
    // Rounding carries over into the next step: 1 gives 1.26, and 1.26 times 1.2589 gives 1.59.
    return significant(value * std::pow(10.0, double(direction) / stepsPerDecade), logarithmicDigits);
}

} // namespace

Scale scaleOf(std::size_t parameter)
{
    constexpr std::size_t Jo = 1, Rsh = 4;
    return parameter == Jo || parameter == Rsh ? Scale::Logarithmic : Scale::Linear;
}

double steppedValue(double value, int steps, Scale scale)
{
    // The sum is clamped to 1, so 3 stepped by -5 gives 1; a value below 1 or not finite comes
    // back unchanged.
    if (scale == Scale::Count)
        return std::isfinite(value) && value >= 1 ? std::max(1.0, std::round(value) + steps) : value;
    const int direction = steps < 0 ? -1 : 1;
    for (int i = 0; i != steps; i += direction) {
        double next = value;
        if (scale == Scale::Linear)
            next = linearStep(value, direction);
        else if (scale == Scale::Optional && value == 0)
            next = direction > 0 ? firstFromZero : 0;
        else
            next = logarithmicStep(value, direction);
        if (!std::isfinite(next) || next == value)
            break;
        value = next;
    }
    return value;
}

bool canStep(double value, int direction, Scale scale)
{
    // NaN compares unequal to itself, so without the finite check it would seem able to step.
    return std::isfinite(value) && steppedValue(value, direction, scale) != value;
}

} // namespace stepping
