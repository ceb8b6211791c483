/*
 * Settles the voltages of an exact curve and solves it piece by piece. exactCurveRange turns the
 * optional ends and step into a start, step and point count, which the other two functions take as
 * given. Voc must be solved beforehand, as the default range depends on it.
 */
#include "cli/exactrange.h"

#include "cli/clierror.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace cli {

model::CurveRange exactCurveRange(std::optional<double> from, std::optional<double> step, std::optional<double> to,
                                  double Voc)
{
    const model::CurveRange standard = model::defaultCurveRange(Voc);
    const double first = from.value_or(standard.from);
    const double by = step.value_or(standard.step);
    // Written as a negation so that NaN is refused too, as in the check of the ends below.
    if (!(by > 0))
        throw CliError("--step must be greater than 0", ExitStatus::Failed);
    // The default end depends on the start and step actually chosen, so it comes after both.
    const double last = to.value_or(model::defaultCurveEnd(first, by, Voc));
    if (!(last >= first))
        throw CliError(!to ? "--from must not lie beyond the curve's default end, 0.8 V or Voc when higher"
                           : "--to must not be below --from",
                       ExitStatus::Failed);
    const std::size_t count = model::pointCount(first, by, last);
    if (count > maxCurvePoints)
        throw CliError("the curve from --from to --to by --step must have at most " + std::to_string(maxCurvePoints) +
                           " points",
                       ExitStatus::Failed);
    return {first, by, count};
}

// The current grows with the voltage, so a curve holds a number beyond a double only at an end;
// such a curve is refused before anything is written, as figures beyond a double are.
void requireFiniteCurrents(const model::ExactDevice &device, const model::CurveRange &range)
{
    // The count is unsigned: count - 1 would wrap round for an empty range. Otherwise five points
    // from 0 by 0.25 end at 4 * 0.25 = 1.
    if (range.count == 0)
        return;
    for (const double V : {range.from, range.from + static_cast<double>(range.count - 1) * range.step}) {
        if (!std::isfinite(device.current(V)))
            throw CliError("the current at " + fp::shortestText(V) +
                               " V lies beyond the range of a double; end the curve lower with --to",
                           ExitStatus::Failed);
    }
}

std::vector<model::CurvePoint> exactCurveSlice(const model::ExactDevice &device, const model::CurveRange &range,
                                               std::size_t first)
{
    // The last slice may be shorter: with slices of 100, 250 points and first 200 give 50. `first`
    // must not exceed the count, or the subtraction wraps.
    return device.curve(range.from, range.step, first, std::min(curveSlice, range.count - first));
}

} // namespace cli
