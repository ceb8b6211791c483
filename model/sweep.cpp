#include "model/sweep.h"

#include "platform/fpfault.h"
#include "platform/heldsum.h"

#include <cmath>

namespace model {

using fp::held;
using LD = long double;

namespace {

double nextCandidate(double I)
{
    return fp::heldSum(I, sweep::currentStep);
}

// The residual r(I) = I - F(V, I) is concave in I when the cell is tame: F's diode term falls
// ever more slowly as the candidate rises. So the tangent at a rejected candidate bounds every
// later residual from above, and the lower of two residuals bounds every residual between them
// from below. Candidates that these bounds keep outside the acceptance window cannot be
// accepted and are passed over; the candidates themselves are still stepped one by one, so
// the accepted candidate, its current and the next voltage's start are those of the plain walk.
class BoundedWalk {
public:
    explicit BoundedWalk(const CellModel &model)
        : m_model(model)
    {
    }

    /// The candidate after a rejected one at I, passing over those that cannot be accepted; counts them in `tried`.
    double next(double V, double I, double r, const CellModel::Evaluation &at, long &tried)
    {
        const LD tolerance = m_model.residualTolerance(at.F);
        if (r <= -sweep::acceptance) {
            const LD headroom = -LD(sweep::acceptance) - tolerance - r;
            const LD slope = m_model.residualSlope(at.e) * (1 + 1e-6L);
            if (headroom <= 0)
                return nextCandidate(I);
            const LD reach = slope > 0 ? headroom / slope : HUGE_VALL;
            return stepWithin(I, reach, tried);
        }
        if (r >= LD(sweep::acceptance) + tolerance)
            return beyondFalling(V, I, tried);
        return nextCandidate(I);
    }

private:
    // Steps past every candidate within `reach` of I, stopping on the last candidate of the
    // search at the latest, which must be tried for the point's current.
    static double stepWithin(double I, LD reach, long &tried)
    {
        double J = nextCandidate(I);
        for (;;) {
            const double after = nextCandidate(J);
            if (after > sweep::lastCandidate || !(J - LD(I) <= reach))
                return J;
            ++tried;
            J = after;
        }
    }

    // A residual above the window that is still above it at the last candidate stays above it
    // everywhere between; otherwise walk on plainly. Every candidate of a run is a step of the
    // one walk from the first candidate, so the walk's last candidate is found once; and the
    // check fails at most once per voltage, or a residual that falls through the window would
    // step to the end of the walk from every candidate above it.
    double beyondFalling(double V, double I, long &tried)
    {
        if (std::isnan(m_last)) {
            m_last = I;
            for (double J = nextCandidate(I); J <= sweep::lastCandidate; J = nextCandidate(J))
                m_last = J;
        }
        const double last = m_last;
        if (nextCandidate(I) >= last || m_failedAt == V)
            return nextCandidate(I);
        const CellModel::Evaluation end = m_model.evaluate(V, last);
        const double r = held(last - end.F);
        if (r >= LD(sweep::acceptance) + m_model.residualTolerance(end.F)) {
            for (double J = nextCandidate(I); J < last; J = nextCandidate(J))
                ++tried;
            return last;
        }
        m_failedAt = V;
        return nextCandidate(I);
    }

    const CellModel &m_model;
    double m_last = NAN;     // the walk's last candidate, once found
    double m_failedAt = NAN; // the voltage whose residual at the last candidate is not above the window
};

} // namespace

BudgetExceeded::BudgetExceeded()
    : std::runtime_error("the run tried more candidates than its budget")
{
}

long runSweep(const CellParameters &p, fp::LimitedExp &exp, const std::function<void(const SweepPoint &)> &consumer,
              SearchMode mode, long budget)
{
    const CellModel model(p, exp);
    const bool bounded = mode == SearchMode::Bounded && model.isTame();
    BoundedWalk walk(model);
    double start = sweep::firstCandidate;
    double last = 0;
    long tried = 0;
    for (double V = sweep::firstVoltage; V <= sweep::lastVoltage; V = fp::heldSum(V, sweep::voltageStep)) {
        double I = start;
        bool converged = false;
        while (I <= sweep::lastCandidate) {
            ++tried;
            const CellModel::Evaluation at = model.evaluate(V, I);
            const double r = held(I - at.F);
            last = held(at.F);
            if (-sweep::acceptance < r && r < sweep::acceptance) {
                converged = true;
                break;
            }
            I = bounded ? walk.next(V, I, r, at, tried) : nextCandidate(I);
            if (budget > 0 && tried > budget)
                throw BudgetExceeded();
        }
        consumer(SweepPoint{V, last, converged});
        start = I;
    }
    return tried;
}

} // namespace model
