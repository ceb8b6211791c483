/*
 * Turns parameter texts into numbers and runs one sweep over them. The sweep calls back into
 * runCharacteristic at each point, where counts and tracker build up, so the figures are read only
 * after it returns.
 */
#include "model/characteristicrun.h"

#include "model/figuretracker.h"
#include "model/parametertable.h"
#include "model/sweep.h"
#include "platform/numbertext.h"

namespace model {

NoConvergenceError::NoConvergenceError()
    : std::runtime_error("どの電圧でも電流が収束しませんでした")
{
}

CellParameters readCellParameters(const ParameterTexts &texts, char separator)
{
    CellParameters p;
    // Texts and fields pair by index, so parameterFields must keep ParameterTexts' order; a throw
    // midway discards the partly filled local p.
    for (std::size_t i = 0; i < parameterFields.size(); ++i)
        p.*parameterFields[i].value = fp::textToFloat(texts[i], separator);
    return p;
}

std::string gridSearchStopped(std::string_view message)
{
    return "the grid search stopped: " + std::string(message);
}

std::string gridSearchContinued(std::string_view message)
{
    return "the grid search continued after: " + std::string(message);
}

RunOutcome runCharacteristic(const CellParameters &p, const RunHooks &hooks)
{
    RunOutcome outcome;
    FigureTracker tracker;
    tracker.reset();
    fp::LimitedExp exp(hooks.expOverflow);
    outcome.evaluations = runSweep(
        p, exp,
        [&](const SweepPoint &point) {
            ++outcome.points;
            if (hooks.everyPoint)
                hooks.everyPoint(point);
            if (!point.converged) {
                ++outcome.unconverged;
                return;
            }
            tracker.addPoint(point.V, point.I);
            if (hooks.plot)
                hooks.plot(point);
        },
        SearchMode::Bounded, hooks.candidateBudget);
    // Also holds for a sweep without points (0 == 0). Checked before finish, so the tracker is
    // never finished without a converged point; 1 converged of 50 (49 against 50) passes.
    if (outcome.unconverged == outcome.points)
        throw NoConvergenceError();
    tracker.finish(p.S);
    outcome.figures = tracker.figures();
    return outcome;
}

} // namespace model
