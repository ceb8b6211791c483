// Random doubles (the input's first eight bytes) written by the patterns with 8 and 9 decimals
// and both separators: the text has the pattern's shape and reads back within the rounding.

#include "fuzz/fuzzcheck.h"
#include "platform/fpfault.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr int significantDigits = 18;
constexpr int scientificDigits = 15;
// Equal to 10 to the power of significantDigits: from here on the integer part alone has 19
// digits, more than the plain form may show.
constexpr long double scientificFrom = 1e18L;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// A written number split at its sign, separator and "E".
struct WrittenNumber {
    // The digit runs stay text so that zeros at either end can still be checked: "-12.50" gives
    // negative, "12" and "50".
    bool negative = false;
    std::string integer;
    std::string fraction;
    bool scientific = false;
    bool negativeExponent = false;
    std::string exponent;
};

// Splits `-?D+(SD+)?(E-?D+)?`; false for any other text.
bool split(const std::string &text, char separator, WrittenNumber &n)
{
    std::size_t i = 0;
    // Takes digits from the shared position i and leaves i behind them. An empty run fails, which
    // refuses "1.", ".5" and "1E".
    const auto run = [&](std::string &to) {
        const std::size_t from = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        to = text.substr(from, i - from);
        return !to.empty();
    };
    n.negative = i < text.size() && text[i] == '-';
    // The bool counts as 0 or 1, so this steps over the minus only where there is one.
    i += n.negative;
    if (!run(n.integer))
        return false;
    if (i < text.size() && text[i] == separator) {
        ++i;
        if (!run(n.fraction))
            return false;
    }
    // A plus after the E is refused too, because the digit run that must follow finds no digit.
    if (i < text.size() && text[i] == 'E') {
        ++i;
        n.scientific = true;
        n.negativeExponent = i < text.size() && text[i] == '-';
        i += n.negativeExponent;
        if (!run(n.exponent))
            return false;
    }
    return i == text.size();
}

int significantCount(const WrittenNumber &n)
{
    // Leading zeros don't count but later ones do: "0.0120" joins to "00120", whose first nonzero
    // digit is at 2, giving 3. All zeros give 0.
    const std::string digits = n.integer + n.fraction;
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? 0 : static_cast<int>(digits.size() - first);
}

long double ulp(long double x)
{
    // The gap is measured between doubles, not long doubles, since a double is what the text is
    // read back into.
    const double d = static_cast<double>(std::fabs(x));
    return std::nextafter(d, HUGE_VAL) - d;
}

// The special values return first because their letters would fail split; the remaining checks
// then divide at 1e18 into the scientific and the plain form.
void checkWritten(double value, int decimals, char separator, const std::string &shown)
{
    const std::string text = fp::formatFloat(value, decimals, separator);
    const std::string context = shown + " as " + text;
    if (std::isnan(value)) {
        fuzz::require(text == "NAN", "a not-a-number is written NAN", context);
        return;
    }
    if (std::isinf(value)) {
        fuzz::require(text == (value < 0 ? "-INF" : "INF"), "infinities are written INF", context);
        return;
    }

    WrittenNumber n;
    fuzz::require(split(text, separator, n), "the text has the pattern's shape", context);
    fuzz::require(n.fraction.empty() || n.fraction.back() != '0', "no trailing zero", context);
    fuzz::require(n.integer.size() == 1 || n.integer[0] != '0', "no leading zero", context);
    const bool zero = significantCount(n) == 0;
    // A negative value that rounds away, such as -1e-12 at 8 decimals, must lose its minus too, so
    // the sign check below exempts zero.
    fuzz::require(!(zero && (n.negative || !n.fraction.empty() || n.scientific)), "zero is written 0", context);
    fuzz::require(zero || n.negative == (value < 0), "the sign is the value's", context);

    const long double magnitude = std::fabs(static_cast<long double>(value));
    if (magnitude >= scientificFrom) {
        fuzz::require(n.scientific && n.integer.size() == 1 && !zero, "large values are scientific", context);
        fuzz::require(significantCount(n) <= scientificDigits, "at most 15 digits", context);
        fuzz::require(!n.negativeExponent && n.exponent[0] != '0', "the exponent is plain", context);
        int exponent = 0;
        // An exponent too long for an int leaves the 0 in place, which the range check then
        // refuses.
        std::from_chars(n.exponent.data(), n.exponent.data() + n.exponent.size(), exponent);
        fuzz::require(exponent >= significantDigits && exponent <= 308, "the exponent fits the value", context);
        // The place value of the 15th digit: exponent 20 gives 1e6, so rounding may move the value
        // by 5e5.
        const long double unit = std::pow(10.0L, exponent - (scientificDigits - 1));
        try {
            const double back = fp::textToFloat(text, separator);
            const long double error = std::fabs(static_cast<long double>(back) - value);
            fuzz::require(error <= unit / 2 + 2 * ulp(back), "it reads back within its last digit", context);
        } catch (const fp::FloatingPointError &) {
            // Rounded to 15 digits, the largest doubles are written above the double range.
            fuzz::require(magnitude + unit / 2 > std::numeric_limits<double>::max(),
                          "only the largest doubles read back beyond the range", context);
        }
        return;
    }
    // No handler here, unlike above: a plain number below 1e18 is far from the double range, so an
    // exception is itself a failure.
    const double back = fp::textToFloat(text, separator);
    const long double error = std::fabs(static_cast<long double>(back) - value);
    fuzz::require(!n.scientific, "values below 1e18 are written plainly", context);
    fuzz::require(static_cast<int>(n.fraction.size()) <= decimals, "at most N decimals", context);
    fuzz::require(significantCount(n) <= significantDigits, "at most 18 significant digits", context);
    // Half a unit of the N-th place, half a unit of the 18th significant digit (taken a place
    // high where the order of magnitude is in doubt) and the reading's own rounding.
    const long double order = magnitude > 0 ? std::ceil(std::log10(magnitude)) : 0;
    // For 123.456 at 8 decimals the order is 3, giving 5e-9 + 5e-16 plus the reading's share; near
    // 1e18 the second term grows to 0.5 and dominates. The last term adds one decimal unit to the
    // magnitude because a tiny value can round up to it: 6e-9 is written as 0.00000001.
    const long double bound = std::pow(10.0L, -decimals) / 2 + std::pow(10.0L, order - significantDigits) / 2 +
                              2 * ulp(magnitude + std::pow(10.0L, -decimals));
    fuzz::require(error <= bound, "it reads back within half its last decimal", context);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Inputs shorter than eight bytes leave the remaining bytes zero, and bytes past the eighth
    // are ignored. Any bit pattern can arise, including infinities, not-a-numbers and subnormals.
    double value = 0;
    std::memcpy(&value, data, std::min(size, sizeof value));
    const std::string shown = fp::shortestText(value);
    for (const int decimals : {8, 9}) {
        checkWritten(value, decimals, '.', shown);
        checkWritten(value, decimals, ',', shown);
        // Texts without a separator, such as NAN or whole numbers, must come out identical for
        // both.
        std::string point = fp::formatFloat(value, decimals, '.');
        std::replace(point.begin(), point.end(), '.', ',');
        fuzz::require(point == fp::formatFloat(value, decimals, ','), "the separator is the only difference", shown);
    }
    return 0;
}
