/*
 * Runs one characteristic with hooks that fill the result as the sweep goes, so that points and
 * chart gathered before a failure are still returned.
 */
#include "cli/runcomputation.h"

#include <exception>

namespace cli {

RunComputation computeRun(const model::CellParameters &p, bool keepPoints, bool drawChart)
{
    RunComputation c;
    model::RunHooks hooks;
    hooks.expOverflow = [&c] { c.expOverflowed = true; };
    if (keepPoints)
        hooks.everyPoint = [&c](const model::SweepPoint &point) { c.points.push_back(point); };
    if (drawChart) {
        // Outside the try: a chart that cannot be made throws to the caller.
        c.chart = drawing().runChart();
        hooks.plot = [&c](const model::SweepPoint &point) { c.chart->plot(point); };
    }
    try {
        c.outcome = model::runCharacteristic(p, hooks);
    } catch (const model::NoConvergenceError &e) {
        c.failure = e.what();
        c.unreachable = true;
    } catch (const std::exception &e) {
        c.failure = e.what();
    }
    return c;
}

} // namespace cli
