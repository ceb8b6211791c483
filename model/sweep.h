#pragma once
// The sweep walks the terminal voltage from -0.2 V upward in 1 mV steps; at each voltage a
// stepped search walks the current candidate upward from where the previous voltage stopped
// until the model current matches it.

#include "model/cellparameters.h"
#include "platform/limitedexp.h"

#include <functional>
#include <stdexcept>


namespace model {

namespace sweep {
inline constexpr double q = 1.6e-19;
inline constexpr double k = 1.38e-23;
inline constexpr double firstVoltage = -0.2;
inline constexpr double voltageStep = 0.001;
inline constexpr double lastVoltage = 0.8;
inline constexpr double firstCandidate = -0.0055;
inline constexpr double currentStep = 1e-8;
inline constexpr double lastCandidate = 0.005;
inline constexpr double acceptance = 1e-6;
} // namespace sweep

/// The one-diode model current F(V, I), evaluated step by step at extended precision.
class CellModel {
public:
    /// Derives the per-run constants; Io = Jo * S may overflow.
    CellModel(const CellParameters &p, fp::LimitedExp &exp);

    /// One evaluation: F(V, I) before it is held (the residual uses this extended value) and the exponential it took.
    struct Evaluation {
        long double F;
        double e;
    };
    /// Evaluates F(V, I) with the faults and the exponential's report of the original order.
    Evaluation evaluate(double V, double I) const;

    /// dr/dI of the residual r = I - F at a candidate whose exponential was e.
    long double residualSlope(double e) const;
    /// How far a computed residual may stray from the smooth residual near F.
    long double residualTolerance(long double F) const;
    /// Whether no candidate of the sweep can fault or overflow, and the residual is concave in I.
    bool isTame() const;

private:
    CellParameters m_p;
    fp::LimitedExp &m_exp;
    double m_Io;
    double m_b;
    long double m_photocurrent;
};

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
long runSweep(const CellParameters &p, fp::LimitedExp &exp,
              const std::function<void(const SweepPoint &)> &consumer,
              SearchMode mode = SearchMode::Bounded, long budget = 0);

} // namespace model
