#pragma once

#include <cmath>
#include <functional>

namespace fp {

/// What the user is told once a run's exponential overflowed.
inline constexpr const char *expOverflowMessage = "exp: OVERFLOW error";
/// Arguments at or above this overflow: the exponential returns +inf and reports it.
inline constexpr double expOverflowLimit = 709.7822265625;
/// Arguments at or below this underflow: the exponential returns 0 silently.
inline constexpr double expUnderflowLimit = -708.39599609375;

/// The run-time library's exponential with its range limits. The overflow report goes to a
/// hook and is made at most once in the life of one LimitedExp (one run).
class LimitedExp {
public:
    explicit LimitedExp(std::function<void()> overflowReport = {});

    /// e^x within the limits; +inf (reported once) at or above the overflow limit, 0 at or below the underflow limit.
    double operator()(double x)
    {
        if (x >= expOverflowLimit)
            return overflow();
        if (x <= expUnderflowLimit)
            return 0.0;
        return std::exp(x);
    }

    /// Whether the overflow has been reported.
    bool overflowReported() const { return m_reported; }

private:
    double overflow();

    std::function<void()> m_report;
    bool m_reported = false;
};

} // namespace fp
