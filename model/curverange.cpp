#include "model/curverange.h"

#include "platform/fielderror.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace model {

using platform::FieldError;

CurveRange exactCurveRange(std::optional<double> from, std::optional<double> step, std::optional<double> to, double Voc)
{
    const CurveRange standard = defaultCurveRange(Voc);
    const double first = from.value_or(standard.from);
    const double by = step.value_or(standard.step);
    if (!(by > 0))
        throw FieldError("{step} must be greater than 0");
    const double last = to.value_or(defaultCurveEnd(first, by, Voc));
    if (!(last >= first))
        throw FieldError(!to ? "{from} must not lie beyond the curve's default end, 0.8 V or Voc when higher"
                             : "{to} must not be below {from}");
    const std::size_t count = pointCount(first, by, last);
    if (count > maxCurvePoints)
        throw FieldError("the curve from {from} to {to} by {step} must have at most " + std::to_string(maxCurvePoints) +
                         " points");
    return {first, by, count};
}

// The current grows with the voltage, so a curve holds a number beyond a double only at an end;
// such a curve is refused before anything is written, as figures beyond a double are.
void requireFiniteCurrents(const ExactDevice &device, const CurveRange &range)
{
    if (range.count == 0)
        return;
    for (const double V : {range.from, range.from + static_cast<double>(range.count - 1) * range.step}) {
        if (!std::isfinite(device.current(V)))
            throw FieldError("the current at " + fp::shortestText(V) +
                             " V lies beyond the range of a double; end the curve lower with {to}");
    }
}

std::vector<CurvePoint> exactCurveSlice(const ExactDevice &device, const CurveRange &range, std::size_t first)
{
    return device.curve(range.from, range.step, first, std::min(curveSlice, range.count - first));
}

} // namespace model
