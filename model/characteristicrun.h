#pragma once
// One whole characteristic, shared by the window and the command line: the sweep feeds each
// converged point to the figure tracker and then to the plot, and the tracker is finished at
// the end.

#include "model/cellparameters.h"

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace model {

/// No voltage of the sweep found its current.
class NoConvergenceError : public std::runtime_error {
public:
    NoConvergenceError();
};

/// What the caller may watch during a run.
struct RunHooks {
    std::function<void(const SweepPoint &)> plot;       ///< each converged point, after the tracker
    std::function<void(const SweepPoint &)> everyPoint; ///< each swept point, converged or not
    std::function<void()> expOverflow;                  ///< the exponential overflowed (once per run)
    long candidateBudget = 0;                           ///< above 0: stop with BudgetExceeded past this many candidates
};

/// The figures of a finished run with its point counts.
struct RunOutcome {
    CurveFigures figures;
    int points = 0;
    int unconverged = 0;
    long evaluations = 0;
};

/// The seven parameter texts in reading order: S, Jo, Jph, Rs, Rsh, n, T.
using ParameterTexts = std::array<std::string, 7>;

/// Reads the texts in order; the first that is not a number ends the reading with its error.
CellParameters readCellParameters(const ParameterTexts &texts, char separator);

/// Runs one characteristic; throws the faults of the computation and NoConvergenceError.
RunOutcome runCharacteristic(const CellParameters &p, const RunHooks &hooks = {});

/// A message of the grid search that ended a run (the window's words) in the command line's
/// English: "the grid search stopped: 0 による浮動小数点数除算".
std::string gridSearchStopped(std::string_view message);

/// A message of the grid search that did not end the run, likewise: "the grid search continued
/// after: exp: OVERFLOW error".
std::string gridSearchContinued(std::string_view message);

} // namespace model
