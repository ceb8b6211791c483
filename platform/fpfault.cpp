/*
 * Turns a floating-point fault into an exception carrying its message, and checks an extended
 * value before it becomes an integer.
 */
#include "platform/fpfault.h"

namespace fp {

const char *faultMessage(Fault fault)
{
    switch (fault) {
    case Fault::InvalidOperation:
        return "不正な浮動小数点数演算命令";
    case Fault::DivisionByZero:
        return "0 による浮動小数点数除算";
    case Fault::Overflow:
        return "浮動小数点数のオーバーフロー";
    }
    return "";
}

FloatingPointError::FloatingPointError(Fault fault)
    : std::runtime_error(faultMessage(fault))
    , m_fault(fault)
{
}

void raise(Fault fault)
{
    throw FloatingPointError(fault);
}

std::int64_t truncated(long double x)
{
    constexpr long double limit = 9223372036854775808.0L; // 2^63
    // Written negated so that NaN, which compares false with everything, is refused as well.
    if (!(std::fabs(x) < limit))
        raise(Fault::InvalidOperation);
    return static_cast<std::int64_t>(x);
}

} // namespace fp
