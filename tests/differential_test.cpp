// The number reader and writer held against independent statements of the same rules: a regular
// expression for the reader's grammar with std::from_chars as the correctly rounded value, and
// the exact decimal expansion from std::to_chars, rounded here digit by digit, for the writer.

#include "platform/fpfault.h"
#include "platform/numbertext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <string>

namespace {

using Random = std::mt19937_64;

constexpr double maxDouble = std::numeric_limits<double>::max();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr char separators[] = {'.', ','};

bool chance(Random &random, double p)
{
    return std::bernoulli_distribution(p)(random);
}

int upTo(Random &random, int n)
{
    return std::uniform_int_distribution<int>(0, n)(random);
}

double fromBits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

/// A random double with its biased exponent field in [low, high] and a random sign.
double randomDouble(Random &random, int low, int high)
{
    const std::uint64_t exponent = std::uniform_int_distribution<std::uint64_t>(low, high)(random);
    const std::uint64_t fraction = random() & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t sign = random() & (std::uint64_t{1} << 63);
    return fromBits(sign | exponent << 52 | fraction);
}

// Doubles on one integer line in value order, so that neighbours differ by one.
std::int64_t ordered(double x)
{
    const auto bits = std::bit_cast<std::int64_t>(x);
    return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
}

// The conversion error's message as what() shows it: a C string, so a quoted NUL ends it there.
std::string notANumber(const std::string &text)
{
    return ("'" + text + "' は浮動小数点数ではありません").c_str();
}

/// The parts of a text the grammar accepts, as written.
struct NumberParts {
    bool negative = false;
    std::string integer;
    std::string fraction;
    bool negativeExponent = false;
    std::string exponent;
};

// Exponent digits are taken while their running value is below 500, so a text is read whole only
// when the digits before the last one still stay below 500.
bool exponentReadWhole(const std::string &digits)
{
    if (digits.size() < 2)
        return true;
    std::string head = digits.substr(0, digits.size() - 1);
    head.erase(0, head.find_first_not_of('0'));
    return head.size() < 3 || (head.size() == 3 && head < "500");
}

// The reader's grammar written as one regular expression, plus the two rules it cannot say:
// some mantissa digit or the separator, and the 500 rule of the exponent.
class Grammar {
public:
    explicit Grammar(char separator)
        : m_pattern(std::string(" *([+-]?)([0-9]*)(?:[") + separator + "]([0-9]*))?(?:[eE]([+-]?)([0-9]*))? *")
    {
    }

    /// The parts of an accepted text; nothing for a text the reader must refuse.
    std::optional<NumberParts> parse(const std::string &text) const
    {
        std::smatch m;
        if (!std::regex_match(text, m, m_pattern))
            return std::nullopt;
        if (m[2].length() == 0 && !m[3].matched)
            return std::nullopt;
        if (!exponentReadWhole(m[5].str()))
            return std::nullopt;
        return NumberParts{m[1] == "-", m[2].str(), m[3].str(), m[4] == "-", m[5].str()};
    }

private:
    std::regex m_pattern;
};

/// What reading an accepted text must give.
struct Expected {
    enum class Kind {
        Value,                ///< the correctly rounded double below, give or take one ulp
        Overflow,             ///< beyond the double range, inside the extended range
        OverflowOrLargest,    ///< just beyond the largest double: the fault or the largest double
        NotANumber,           ///< beyond the extended range
        OverflowOrNotANumber, ///< at the edge of the extended range
    } kind;
    double value = 0;
};

Expected expectedReading(const NumberParts &parts)
{
    const std::string digits = parts.integer + parts.fraction;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return {Expected::Kind::Value, parts.negative ? -0.0 : 0.0};

    int exponent = 0;
    std::from_chars(parts.exponent.data(), parts.exponent.data() + parts.exponent.size(), exponent);
    if (parts.negativeExponent)
        exponent = -exponent;
    // The value lies in [10^(order - 1), 10^order).
    const long order = static_cast<long>(parts.integer.size()) - static_cast<long>(first) + exponent;

    const std::string normalised = (parts.negative ? "-" : "") + (parts.integer.empty() ? "0" : parts.integer) + "." +
                                   (parts.fraction.empty() ? "0" : parts.fraction) + "e" + std::to_string(exponent);
    double value = 0;
    const auto result = std::from_chars(normalised.data(), normalised.data() + normalised.size(), value);
    if (result.ec == std::errc())
        return {Expected::Kind::Value, value};
    if (order <= 0)
        return {Expected::Kind::Value, parts.negative ? -0.0 : 0.0};
    if (order == 309)
        return {Expected::Kind::OverflowOrLargest, parts.negative ? -maxDouble : maxDouble};
    // The largest extended value is about 1.19e4932.
    if (order <= 4932)
        return {Expected::Kind::Overflow};
    if (order == 4933)
        return {Expected::Kind::OverflowOrNotANumber};
    return {Expected::Kind::NotANumber};
}

/// What the reader gave: a value, a fault, or the conversion error's message.
struct Reading {
    std::optional<double> value;
    std::optional<fp::Fault> fault;
    std::optional<std::string> conversionMessage;
};

Reading readText(const std::string &text, char separator)
{
    try {
        return {fp::textToFloat(text, separator), {}, {}};
    } catch (const fp::FloatingPointError &e) {
        return {{}, e.fault(), {}};
    } catch (const fp::ConversionError &e) {
        return {{}, {}, std::string(e.what())};
    }
}

struct ReadingTally {
    long cases = 0;
    long accepted = 0;
    long compared = 0;
    long notCorrectlyRounded = 0;

    void report(const char *name) const
    {
        const double rate = compared ? double(notCorrectlyRounded) / compared : 0;
        std::cout << "[ reading  ] " << name << ": " << cases << " texts, " << accepted << " accepted, " << compared
                  << " compared with the correctly rounded value, " << notCorrectlyRounded << " not correctly rounded ("
                  << rate * 100 << " %)\n";
        ::testing::Test::RecordProperty(std::string(name) + "_cases", std::to_string(cases));
        ::testing::Test::RecordProperty(std::string(name) + "_accepted", std::to_string(accepted));
        ::testing::Test::RecordProperty(std::string(name) + "_notCorrectlyRounded", std::to_string(notCorrectlyRounded));
    }
};

// Checks one text against the grammar and the correctly rounded reading; false on a mismatch.
bool checkReading(const Grammar &grammar, const std::string &text, char separator, ReadingTally &tally)
{
    ++tally.cases;
    const Reading got = readText(text, separator);
    const std::optional<NumberParts> parts = grammar.parse(text);
    if (!parts) {
        EXPECT_EQ(got.conversionMessage, notANumber(text)) << "refused text '" << text << "' with " << separator;
        return got.conversionMessage == notANumber(text);
    }
    ++tally.accepted;
    const Expected expected = expectedReading(*parts);
    const bool overflow = got.fault == fp::Fault::Overflow;
    const bool refused = got.conversionMessage.has_value();
    bool ok = false;
    switch (expected.kind) {
    case Expected::Kind::Value:
        if (got.value) {
            ++tally.compared;
            if (std::bit_cast<std::uint64_t>(*got.value) != std::bit_cast<std::uint64_t>(expected.value))
                ++tally.notCorrectlyRounded;
            ok = std::abs(ordered(*got.value) - ordered(expected.value)) <= 1 &&
                 std::signbit(*got.value) == std::signbit(expected.value);
        } else {
            ok = overflow && std::fabs(expected.value) == maxDouble;
        }
        break;
    case Expected::Kind::Overflow:
        ok = overflow;
        break;
    case Expected::Kind::OverflowOrLargest:
        ok = overflow || got.value == expected.value;
        break;
    case Expected::Kind::NotANumber:
        ok = refused;
        break;
    case Expected::Kind::OverflowOrNotANumber:
        ok = overflow || refused;
        break;
    }
    if (refused)
        ok = ok && got.conversionMessage == notANumber(text);
    EXPECT_TRUE(ok) << "text '" << text << "' with " << separator << ": got "
                    << (got.value   ? fp::shortestText(*got.value)
                        : got.fault ? "a fault"
                                    : "the conversion error")
                    << ", correctly rounded " << fp::shortestText(expected.value) << " (kind "
                    << static_cast<int>(expected.kind) << ")";
    return ok;
}

// Texts mixed from blanks, signs, digits, both separators, exponents near the limits of the
// double and extended ranges and of the 500 rule, and stray bytes.
class TextMaker {
public:
    explicit TextMaker(std::uint64_t seed)
        : m_random(seed)
    {
    }

    std::string make(char separator)
    {
        std::string text = blanks();
        if (chance(m_random, 0.5))
            text += sign();
        if (chance(m_random, 0.03))
            text += sign();
        if (chance(m_random, 0.85))
            text += digits(upTo(m_random, 20));
        if (chance(m_random, 0.6)) {
            text += chance(m_random, 0.9) ? separator : otherSeparator(separator);
            text += digits(upTo(m_random, 20));
        }
        if (chance(m_random, 0.6)) {
            text += chance(m_random, 0.5) ? 'e' : 'E';
            if (chance(m_random, 0.6))
                text += sign();
            text += exponentDigits();
        }
        text += blanks();
        if (chance(m_random, 0.12))
            text.insert(text.begin() + upTo(m_random, static_cast<int>(text.size())), junk());
        if (chance(m_random, 0.05) && !text.empty())
            text.erase(text.begin() + upTo(m_random, static_cast<int>(text.size()) - 1));
        return text;
    }

private:
    static char otherSeparator(char separator) { return separator == '.' ? ',' : '.'; }

    std::string blanks() { return std::string(chance(m_random, 0.25) ? upTo(m_random, 3) : 0, ' '); }

    char sign() { return chance(m_random, 0.5) ? '-' : '+'; }

    std::string digits(int count)
    {
        std::string s;
        const bool zeros = chance(m_random, 0.15);
        for (int i = 0; i < count; ++i)
            s += static_cast<char>('0' + (zeros && i < count / 2 ? 0 : upTo(m_random, 9)));
        return s;
    }

    std::string exponentDigits()
    {
        if (chance(m_random, 0.08))
            return "";
        static constexpr int centres[] = {0, 5, 17, 300, 308, 320, 499, 500, 4930, 4950, 4999};
        const int centre = centres[upTo(m_random, std::size(centres) - 1)];
        const int value = std::abs(centre + upTo(m_random, 30) - 15);
        std::string s(chance(m_random, 0.15) ? upTo(m_random, 3) : 0, '0');
        s += std::to_string(value);
        if (chance(m_random, 0.1))
            s += static_cast<char>('0' + upTo(m_random, 9));
        return s;
    }

    char junk()
    {
        static constexpr std::array<char, 16> bytes = {' ', '\t', '+', '-',  '.',    ',',    'e',    'E',
                                                       'x', '0',  '9', '\0', '\x81', '\x40', '\xff', 'I'};
        return bytes[upTo(m_random, bytes.size() - 1)];
    }

    Random m_random;
};

// A decimal text of 17 to 25 significant digits close to the midpoint between two neighbouring
// doubles: the texts where rounding the extended accumulation may pick the other neighbour.
std::string nearMidpoint(Random &random, char separator)
{
    double low = randomDouble(random, 0, 2045);
    if (chance(random, 0.05))
        low = fromBits(random() & ((std::uint64_t{1} << 52) - 1));
    const double high = std::nextafter(low, low < 0 ? -inf : inf);
    const long double midpoint = (static_cast<long double>(low) + high) / 2;
    std::array<char, 64> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), midpoint,
                                   std::chars_format::scientific, 16 + upTo(random, 8))
                         .ptr;
    std::string text(buffer.data(), end);
    text[text.find('.')] = separator;
    return text;
}

TEST(ReaderDifferential, AgreesWithGrammarAndCorrectRounding)
{
    ReadingTally mixed;
    TextMaker maker(0x5eed1);
    for (const char separator : separators) {
        const Grammar grammar(separator);
        for (int i = 0; i < 30000; ++i)
            ASSERT_TRUE(checkReading(grammar, maker.make(separator), separator, mixed));
    }
    mixed.report("mixed");
    EXPECT_GT(mixed.compared, mixed.cases / 4);
    EXPECT_GT(mixed.cases - mixed.accepted, mixed.cases / 10);

    ReadingTally midpoints;
    Random random(0x5eed2);
    for (const char separator : separators) {
        const Grammar grammar(separator);
        for (int i = 0; i < 15000; ++i)
            ASSERT_TRUE(checkReading(grammar, nearMidpoint(random, separator), separator, midpoints));
    }
    midpoints.report("nearMidpoint");
}

enum class Tie { ToEven, AwayFromZero };

/// A non-negative double's exact decimal digits around a fixed point, rounded here digit by digit.
class DecimalDigits {
public:
    explicit DecimalDigits(double magnitude)
    {
        // A double's expansion has at most 1074 fraction digits and 309 integer digits.
        std::array<char, 1500> buffer;
        const auto end =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::fixed, 1074).ptr;
        const std::string text(buffer.data(), end);
        const std::size_t point = text.find('.');
        // A leading 0 leaves room for a carry out of the first digit.
        m_digits = "0";
        m_digits.append(text, 0, point);
        m_digits.append(text, point + 1);
        m_integerPlaces = static_cast<int>(point) + 1;
    }

    void roundToSignificant(int count, Tie tie)
    {
        const std::size_t first = m_digits.find_first_not_of('0');
        if (first != std::string::npos)
            roundAt(first + count, tie);
    }

    void roundToDecimals(int count, Tie tie) { roundAt(m_integerPlaces + count, tie); }

    bool isZero() const { return m_digits.find_first_not_of('0') == std::string::npos; }

    int integerDigits() const
    {
        const std::size_t first = m_digits.find_first_not_of('0');
        const auto places = static_cast<std::size_t>(m_integerPlaces);
        return first < places ? static_cast<int>(places - first) : 0;
    }

    std::string fixedText(char separator) const
    {
        std::string integer = m_digits.substr(0, m_integerPlaces);
        integer.erase(0, integer.find_first_not_of('0'));
        std::string fraction = m_digits.substr(m_integerPlaces);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        return (integer.empty() ? "0" : integer) + (fraction.empty() ? "" : separator + fraction);
    }

    std::string scientificText(char separator) const
    {
        const std::size_t first = m_digits.find_first_not_of('0');
        std::string significant = m_digits.substr(first);
        significant.erase(significant.find_last_not_of('0') + 1);
        std::string text(1, significant[0]);
        if (significant.size() > 1)
            text += separator + significant.substr(1);
        return text + "E" + std::to_string(m_integerPlaces - static_cast<int>(first) - 1);
    }

private:
    // Keeps the digits before `index` and rounds by those from it on.
    void roundAt(std::size_t index, Tie tie)
    {
        if (index >= m_digits.size())
            return;
        const char next = m_digits[index];
        const bool beyond = m_digits.find_first_not_of('0', index + 1) != std::string::npos;
        const bool oddBefore = index > 0 && (m_digits[index - 1] - '0') % 2 == 1;
        const bool up = next > '5' || (next == '5' && (beyond || tie == Tie::AwayFromZero || oddBefore));
        std::fill(m_digits.begin() + index, m_digits.end(), '0');
        for (std::size_t i = index; up && i-- > 0;) {
            if (m_digits[i] != '9') {
                ++m_digits[i];
                return;
            }
            m_digits[i] = '0';
        }
    }

    std::string m_digits;
    int m_integerPlaces = 0;
};

std::string expectedPattern(double value, int decimals, char separator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    const std::string sign = std::signbit(value) ? "-" : "";
    const DecimalDigits exact(std::fabs(value));
    DecimalDigits d = exact;
    d.roundToSignificant(18, Tie::ToEven);
    if (d.integerDigits() > 18) {
        DecimalDigits general = exact;
        general.roundToSignificant(15, Tie::ToEven);
        return sign + general.scientificText(separator);
    }
    d.roundToDecimals(decimals, Tie::AwayFromZero);
    return d.isZero() ? "0" : sign + d.fixedText(separator);
}

// Decimal texts ending in a 5 one place after the last decimal: the nearest double lies just
// above or just below the tie, and the written text shows which.
double nearDecimalTie(Random &random, int decimals)
{
    std::string text = std::to_string(random() % 1000000000000ULL >> upTo(random, 40)) + ".";
    for (int i = 0; i < decimals; ++i)
        text += static_cast<char>('0' + upTo(random, 9));
    text += '5';
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return chance(random, 0.5) ? -value : value;
}

// k / 2^m with k odd: an exact decimal ending in 5 at the m-th place, so a true tie at the
// N-th decimal (m = N + 1) or, for k near 2^53 and m = 4, at the 18th significant digit.
double exactTie(Random &random)
{
    const int m = 1 + upTo(random, 11);
    const std::uint64_t k =
        chance(random, 0.5) ? (random() >> 11 | std::uint64_t{1} << 52 | 1) : (random() >> (44 - m) | 1);
    const double value = std::ldexp(static_cast<double>(k), -m);
    return chance(random, 0.5) ? -value : value;
}

TEST(WriterDifferential, MatchesTheExactExpansionRoundedTwice)
{
    Random random(0x5eed3);
    long cases = 0;
    long scientific = 0;
    const auto check = [&](double value) {
        ++cases;
        scientific += std::fabs(value) >= 1e18;
        for (const int decimals : {8, 9}) {
            for (const char separator : separators) {
                const std::string expected = expectedPattern(value, decimals, separator);
                const std::string got = fp::formatFloat(value, decimals, separator);
                if (got != expected) {
                    ADD_FAILURE() << fp::shortestText(value) << " with " << decimals << " decimals: got " << got
                                  << ", expected " << expected;
                    return false;
                }
            }
        }
        return true;
    };
    constexpr int oneField = 1023;
    constexpr int belowE18 = oneField + 59; // 2^60 > 1e18
    for (int i = 0; i < 12000; ++i) {
        ASSERT_TRUE(check(randomDouble(random, oneField - 40, belowE18)));
        ASSERT_TRUE(check(randomDouble(random, 0, belowE18)));
        ASSERT_TRUE(check(nearDecimalTie(random, 8 + i % 2)));
        ASSERT_TRUE(check(exactTie(random)));
    }
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(check(randomDouble(random, belowE18, 2046)));
    for (const double value :
         {1e18, -1e18, 999999999999999872.0, 5e-9, -5e-9, 0.0, -0.0, inf, -inf,
          std::numeric_limits<double>::quiet_NaN(), maxDouble, std::numeric_limits<double>::denorm_min()})
        ASSERT_TRUE(check(value));
    std::cout << "[ writing  ] " << cases << " doubles (" << scientific
              << " at 1e18 or above), each with 8 and 9 decimals and both separators\n";
    RecordProperty("doubles", std::to_string(cases));
}

} // namespace
