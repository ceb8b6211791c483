#pragma once
// Floating-point faults as this program reports them, and the checked steps of an extended
// evaluation. Every value is carried as long double (x87 extended) inside an expression and
// rounded to double where it is held; a step that would trap on the original hardware
// (division by zero, invalid operation, overflow on storing) throws instead.

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace fp {

enum class Fault { InvalidOperation, DivisionByZero, Overflow };

/// The message the user sees for a fault.
const char *faultMessage(Fault fault);

/// A trapped floating-point fault.
class FloatingPointError : public std::runtime_error {
public:
    explicit FloatingPointError(Fault fault);
    /// Which fault ended the computation.
    Fault fault() const { return m_fault; }

private:
    Fault m_fault;
};

/// Throws the fault's exception.
[[noreturn]] void raise(Fault fault);

/// x / y at extended precision; a zero divisor or 0/0, inf/inf trap as the hardware would.
inline long double quotient(long double x, long double y)
{
    if (y == 0) {
        if (x == 0 || std::isnan(x))
            raise(Fault::InvalidOperation);
        if (!std::isinf(x))
            raise(Fault::DivisionByZero);
    }
    const long double r = x / y;
    if (std::isnan(r))
        raise(Fault::InvalidOperation);
    return r;
}

/// x * y at extended precision; 0 * inf traps.
inline long double product(long double x, long double y)
{
    const long double r = x * y;
    if (std::isnan(r))
        raise(Fault::InvalidOperation);
    return r;
}

/// x + y at extended precision; inf - inf traps.
inline long double sum(long double x, long double y)
{
    const long double r = x + y;
    if (std::isnan(r))
        raise(Fault::InvalidOperation);
    return r;
}

/// An extended value rounded to the double that holds it; a finite value too large traps.
inline double held(long double x)
{
    const double d = static_cast<double>(x);
    if (std::isinf(d) && !std::isinf(x))
        raise(Fault::Overflow);
    return d;
}

/// A coordinate truncated toward zero; infinity, NaN or a magnitude of 2^63 or more traps.
std::int64_t truncated(long double x);

} // namespace fp
