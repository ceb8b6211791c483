#pragma once
// The computing half of `mirelka-cli run`: one characteristic with what its outputs need.
// Writing them is RunCommand's half.

#include "cli/drawing.h"
#include "model/characteristicrun.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cli {

/// What one run left behind, finished or not.
struct RunComputation {
    std::optional<model::RunOutcome> outcome; ///< empty when the run failed
    std::string failure;                      ///< the computation's message when it failed
    bool unreachable = false;                 ///< no current converged at any voltage
    bool expOverflowed = false;               ///< the exponential overflowed during the sweep
    std::vector<model::SweepPoint> points;    ///< every swept point, when kept
    std::unique_ptr<RunChart> chart;          ///< the chart as far as the run drew it, when drawn
};

/// Runs the characteristic; a fault of the computation ends up in `failure`, not thrown.
RunComputation computeRun(const model::CellParameters &p, bool keepPoints, bool drawChart);

} // namespace cli
