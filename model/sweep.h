#pragma once
// The sweep walks the terminal voltage from -0.2 V upward in 1 mV steps; at each voltage a
// stepped search walks the current candidate upward from where the previous voltage stopped
// until the model current matches it.

#include "model/cellmodel.h"

#include <functional>
#include <stdexcept>

namespace model {

namespace sweep {
inline constexpr double firstVoltage = -0.2;
inline constexpr double voltageStep = 0.001;
inline constexpr double lastVoltage = 0.8;
inline constexpr double firstCandidate = -0.0055;
inline constexpr double currentStep = 1e-8;
inline constexpr double lastCandidate = 0.005;
inline constexpr double acceptance = 1e-6;
} // namespace sweep

/// How the search may pass over candidates.
enum class SearchMode {
    Stepped, ///< evaluate every candidate
    Bounded, ///< pass over candidates that provably cannot be accepted (same points, same faults)
};

/// A run stopped because it tried more candidates than its budget allowed.
class BudgetExceeded : public std::runtime_error {
public:
    BudgetExceeded();
};

/// Sweeps one characteristic, hands every point in voltage order to `consumer`, and returns the number of candidates tried.
/// A budget above 0 ends the run with BudgetExceeded once more candidates were tried.
long runSweep(const CellParameters &p, fp::LimitedExp &exp, const std::function<void(const SweepPoint &)> &consumer,
              SearchMode mode = SearchMode::Bounded, long budget = 0);

} // namespace model
