#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace fp {

/// x + y summed at extended precision and held as double, as the x87 would; computed in double
/// arithmetic where that provably gives the same double.
inline double heldSum(double x, double y)
{
    // Rounding the exact sum to extended first and then to double differs from rounding it to
    // double once only when the extended rounding lands on a midpoint between two doubles. The
    // exact error of the double sum (two-sum) tells when it lies close enough to a midpoint for
    // that; those sums, and the awkward ones (zero, tiny, powers of two, infinities), take the
    // extended path.
    const double s = x + y;
    const double yPart = s - x;
    const double error = (x - (s - yPart)) + (y - yPart);
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(s);
    const std::uint64_t exponent = (bits >> 52) & 0x7ff;
    const bool plain = exponent > 64 && exponent < 0x7ff && (bits & 0xfffffffffffffULL) != 0;
    if (plain) {
        const double halfUlp = std::bit_cast<double>((exponent - 53) << 52);
        if (std::fabs(error) < halfUlp * (1 - 0x1p-9))
            return s;
    }
    return static_cast<double>(static_cast<long double>(x) + y);
}

} // namespace fp
