/*
 * Converts between doubles and text. Reading gathers the digits into one extended-precision
 * number, scales it by a power of ten and rounds to double at the end. Writing with fixed decimals
 * expands the double into decimal digits by integer arithmetic, rounds that digit string and then
 * lays it out. The shortest and significant-digit forms rest on std::to_chars instead and take no
 * separator.
 */
#include "platform/numbertext.h"

#include "platform/fpfault.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fp {

namespace {

std::string notANumberMessage(std::string_view text)
{
    std::string message = "'";
    message.append(text);
    message.append("' は浮動小数点数ではありません");
    return message;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// 10^(2^i): dividing by these one at a time keeps every divisor finite even when the
// decimal exponent itself is far outside the extended range.
constexpr std::array<long double, 13> powersOfTen = {
    1e1L, 1e2L, 1e4L, 1e8L, 1e16L, 1e32L, 1e64L, 1e128L, 1e256L, 1e512L, 1e1024L, 1e2048L, 1e4096L,
};

// Multiplies or divides v by one stored power for each set bit of the exponent: -20 is 16 + 4, so
// v is divided by 1e16 and then by 1e4.
long double scaled(long double v, std::int64_t e10)
{
    const bool up = e10 > 0;
    std::uint64_t rest = up ? static_cast<std::uint64_t>(e10) : 0 - static_cast<std::uint64_t>(e10);
    const auto apply = [&](long double p) { v = up ? v * p : v / p; };
    constexpr std::uint64_t largest = std::uint64_t{1} << (powersOfTen.size() - 1);
    // Works off large exponents in steps of 4096 until the table's 13 bits cover the rest. Zero
    // and infinity end it early, as no further step changes them.
    while (rest >= 2 * largest && v != 0 && !std::isinf(v)) {
        apply(powersOfTen.back());
        rest -= largest;
    }
    for (std::size_t i = powersOfTen.size(); i-- > 0 && v != 0 && !std::isinf(v);) {
        if (rest & (std::uint64_t{1} << i))
            apply(powersOfTen[i]);
    }
    return v;
}

// The number 0.DIGITS times 10^integerDigits: 12.5 is "125" with 2, and 0.0625 is "625" with -1.
// Zero has no digits.
struct Decimal {
    std::string digits;
    int integerDigits = 0;
};

Decimal exactDecimal(double value)
{
    Decimal d;
    if (value == 0)
        return d;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    // Subnormal values share the exponent -1074 and have no implied leading bit.
    int e2 = biased == 0 ? -1074 : biased - 1075;
    if (biased != 0)
        mantissa |= std::uint64_t{1} << 52;

    // value = mantissa * 2^e2; for e2 < 0 it equals mantissa * 5^-e2 / 10^-e2.
    constexpr std::uint32_t base = 1000000000;
    std::vector<std::uint32_t> limbs = {static_cast<std::uint32_t>(mantissa % base),
                                        static_cast<std::uint32_t>(mantissa / base % base),
                                        static_cast<std::uint32_t>(mantissa / base / base)};
    const auto multiply = [&](std::uint32_t factor, int times) {
        for (int t = 0; t < times; ++t) {
            std::uint64_t carry = 0;
            for (auto &limb : limbs) {
                const std::uint64_t x = std::uint64_t{limb} * factor + carry;
                limb = static_cast<std::uint32_t>(x % base);
                carry = x / base;
            }
            if (carry)
                limbs.push_back(static_cast<std::uint32_t>(carry));
        }
    };
    // Multiplying by 2^13 or 5^13 at a time stays within 64-bit intermediates.
    const std::uint32_t factor = e2 >= 0 ? 2 : 5;
    const std::uint32_t factor13 = e2 >= 0 ? 8192 : 1220703125;
    const int count = std::abs(e2);
    multiply(factor13, count / 13);
    multiply(factor, count % 13);

    while (limbs.size() > 1 && limbs.back() == 0)
        limbs.pop_back();
    d.digits = std::to_string(limbs.back());
    // Limbs below the top one stand for nine places each, so their leading zeros are put back.
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        d.digits.append(9 - part.size(), '0');
        d.digits += part;
    }
    // For a negative e2 the limbs hold the value times 10^-e2, so the point moves left by that
    // many places. 0.5 has e2 = -53 and 53 digits, which leaves 0 integer digits and, once the
    // zeros are stripped, "5".
    d.integerDigits = static_cast<int>(d.digits.size()) + std::min(e2, 0);
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Cuts the number to its first `keep` digits. An exact half goes to the even digit or, without
// halfEven, up: "25" cut to one digit gives "2" or "3". A negative keep lies left of the first
// digit, so the result is zero.
void roundDigits(Decimal &d, int keep, bool halfEven)
{
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    bool up = false;
    if (keep >= 0) {
        const char next = d.digits[keep];
        const bool beyond = d.digits.find_first_not_of('0', keep + 1) != std::string::npos;
        if (next > '5' || (next == '5' && (beyond || !halfEven)))
            up = true;
        else if (next == '5' && halfEven)
            up = keep > 0 && (d.digits[keep - 1] - '0') % 2 == 1;
        d.digits.resize(keep);
    } else {
        d.digits.clear();
    }
    if (up) {
        // The carry turns trailing nines into zeros and, if it runs past the front, adds a leading
        // 1 and an integer digit: 9.96 cut to two digits becomes "1" with integerDigits 2, which
        // is 10.
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.integerDigits;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty() && !up)
        d.integerDigits = 0;
}

constexpr int significantDigits = 18;
constexpr int scientificDigits = 15;

std::string scientific(Decimal d, bool negative, char separator)
{
    roundDigits(d, scientificDigits, true);
    std::string text = negative ? "-" : "";
    text += d.digits[0];
    if (d.digits.size() > 1) {
        text += separator;
        text.append(d.digits, 1);
    }
    text += 'E';
    text += std::to_string(d.integerDigits - 1);
    return text;
}

} // namespace

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error(notANumberMessage(text))
    , m_text(text)
{
}

// Digits on both sides of the separator form one integer, and the fraction's length is taken off
// the exponent: "12.5E3" gives 125 scaled by 10^(3 - 1), which is 12500. Only spaces may surround
// the number; whatever else is left over fails.
double textToFloat(std::string_view text, char separator)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    const auto fail = [&]() { throw ConversionError(text); };
    const auto accumulate = [&](long double &v, char c) {
        v = v * 10 + (c - '0');
        if (std::isinf(v))
            fail();
    };

    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    long double v = 0;
    bool mantissa = false;
    std::int64_t fractionDigits = 0;
    for (; i < n && isDigit(text[i]); ++i) {
        accumulate(v, text[i]);
        mantissa = true;
    }
    if (i < n && text[i] == separator) {
        mantissa = true;
        for (++i; i < n && isDigit(text[i]); ++i) {
            accumulate(v, text[i]);
            ++fractionDigits;
        }
    }
    if (!mantissa)
        fail();

    std::int64_t exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        // Stops once the exponent reaches 500, so 4999 is the largest it can read. In "1E5000" the
        // last zero is left over and fails the end check below.
        for (; i < n && isDigit(text[i]) && exponent < 500; ++i)
            exponent = exponent * 10 + (text[i] - '0');
        if (negativeExponent)
            exponent = -exponent;
    }

    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        fail();

    v = scaled(v, exponent - fractionDigits);
    if (std::isinf(v))
        fail();
    // A value that fits extended precision but not a double, such as "1E400", throws
    // FloatingPointError here, not ConversionError.
    return held(negative ? -v : v);
}

std::string formatFloat(double value, int decimals, char separator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    decimals = std::clamp(decimals, 0, significantDigits);

    const bool negative = std::signbit(value);
    const Decimal exact = exactDecimal(std::fabs(value));
    Decimal d = exact;
    roundDigits(d, significantDigits, true);
    // Passes on the digits before rounding, so that the cut to 15 is not made on a number already
    // rounded to 18.
    if (d.integerDigits > significantDigits)
        return scientific(exact, negative, separator);

    // Halves now go away from zero: 0.0625 with 3 decimals keeps -1 + 3 = 2 digits, "625" becomes
    // "63", and the text is 0.063.
    roundDigits(d, d.integerDigits + decimals, false);
    // Whatever rounds to zero loses its sign, so -0.001 with 2 decimals gives "0".
    if (d.digits.empty())
        return "0";

    std::string text = negative ? "-" : "";
    if (d.integerDigits <= 0) {
        text += '0';
    } else {
        text.append(d.digits, 0, std::min<std::size_t>(d.integerDigits, d.digits.size()));
        if (static_cast<std::size_t>(d.integerDigits) > d.digits.size())
            text.append(d.integerDigits - d.digits.size(), '0');
    }
    if (static_cast<int>(d.digits.size()) > d.integerDigits) {
        text += separator;
        if (d.integerDigits < 0)
            text.append(-d.integerDigits, '0');
        text.append(d.digits, std::max(d.integerDigits, 0));
    }
    return text;
}

std::string shortestText(double value)
{
    if (std::isnan(value))
        return "nan";
    std::array<char, 64> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string significantText(double value, int digits)
{
    if (!std::isfinite(value))
        return shortestText(value);
    if (value == 0)
        value = 0; // no "-0"
    char buffer[64];
    // Written as %#.*g writes it: fixed unless the exponent is below -4 or reaches `digits`.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
    const std::string scientific(buffer, result.ptr);
    // The exponent is read after rounding, which can raise it: 9.996 to 3 digits is 1.00e+01, so
    // the fixed form takes 3 - 1 - 1 = 1 decimal and gives "10.0".
    const int exponent = std::stoi(scientific.substr(scientific.find('e') + 1));
    if (exponent < -4 || exponent >= digits)
        return scientific;
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits - 1 - exponent);
    return std::string(buffer, result.ptr);
}

} // namespace fp
