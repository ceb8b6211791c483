#include "cli/exactrange.h"

#include "cli/clierror.h"

#include <algorithm>
#include <string>

namespace cli {

model::CurveRange exactCurveRange(std::optional<double> from, std::optional<double> step, std::optional<double> to,
                                  double Voc)
{
    const model::CurveRange standard = model::defaultCurveRange(Voc);
    const double first = from.value_or(standard.from);
    const double by = step.value_or(standard.step);
    if (!(by > 0))
        throw CliError("--step must be greater than 0", ExitStatus::Failed);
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

std::vector<model::CurvePoint> exactCurveSlice(const model::ExactCell &cell, const model::CurveRange &range,
                                               std::size_t first)
{
    return cell.curve(range.from, range.step, first, std::min(curveSlice, range.count - first));
}

} // namespace cli
