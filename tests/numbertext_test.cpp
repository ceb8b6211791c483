/*
 * Checks the conversions between doubles and text, and the small helpers that finish messages and
 * name the program, mostly by running tables of input and expected output through one loop per
 * test. Reading is tested for accepted texts, for the two kinds of refusal and, on seeded random
 * digits, against std::from_chars. Writing is tested by exact strings and by reading the text back
 * with the parser, so that round trip depends on both directions. The helpers and extreme
 * constants at the top are shared by the tests; no state passes from one test to another.
 */
#include "platform/fpfault.h"
#include "platform/messagetext.h"
#include "platform/numbertext.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

using fp::ConversionError;
using fp::FloatingPointError;
using fp::formatFloat;
using fp::shortestText;
using fp::textToFloat;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double maxDouble = std::numeric_limits<double>::max();
// For a floating type min() is the smallest positive normal value, not the most negative one; the
// denormals continue below it down to 2^-1074, the next constant.
constexpr double minNormal = std::numeric_limits<double>::min();
constexpr double minDenormal = std::numeric_limits<double>::denorm_min();

std::string repeated(char c, std::size_t count)
{
    return std::string(count, c);
}

// Rebuilds the whole refusal with the text quoted as given, blanks included, so the tests compare
// complete messages. A change of wording in ConversionError has to be repeated here.
std::string notANumber(const std::string &text)
{
    return "'" + text + "' は浮動小数点数ではありません";
}

// Reads with std::from_chars as an independent yardstick. If that fails, the expectation reports
// it without ending the test, and for an out-of-range text the 0 set here is returned.
double reference(const std::string &text)
{
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(result.ec, std::errc()) << text;
    return value;
}

// Subtracts the bit patterns as integers: doubles of one sign that are neighbours have consecutive
// patterns, even across a power of two, so 1.0 and the next double above it give 1 or -1. Both
// arguments must have the same sign, since the sign bit would otherwise swamp the difference or
// overflow it; the callers here pass only values read from texts without a minus.
std::int64_t ulpsApart(double a, double b)
{
    return std::bit_cast<std::int64_t>(a) - std::bit_cast<std::int64_t>(b);
}

TEST(TextToFloat, ReadsWellFormedTexts)
{
    // The rows fix the lenient side of the grammar: a lone point reads as zero, an exponent mark
    // without digits counts as no exponent, and blanks may surround the number. The small values
    // straddle a rounding edge: half of the smallest denormal is about 2.47e-324, so 3e-324 rounds
    // up to it and 2e-324 down to zero. 9007199254740993 is 2^53 + 1, a tie that goes to the even
    // neighbour, 9007199254740992.
    const struct {
        std::string text;
        char separator;
        double expected;
    } cases[] = {
        {"0", '.', 0.0},
        {"-0", '.', -0.0},
        {"+0", '.', 0.0},
        {"-0.000", '.', -0.0},
        {"1.5", '.', 1.5},
        {"1,5", ',', 1.5},
        {"-2,25", ',', -2.25},
        {"+1.5", '.', 1.5},
        {"-2.5", '.', -2.5},
        {"   7   ", '.', 7.0},
        {"5.", '.', 5.0},
        {".5", '.', 0.5},
        {"-.5", '.', -0.5},
        {"5,", ',', 5.0},
        {".", '.', 0.0},
        {"+.", '.', 0.0},
        {"-.", '.', -0.0},
        {",", ',', 0.0},
        {" . ", '.', 0.0},
        {".e7", '.', 0.0},
        {"007.50", '.', 7.5},
        {"5e", '.', 5.0},
        {"5e+", '.', 5.0},
        {"5E-", '.', 5.0},
        {"5e ", '.', 5.0},
        {"1E3", '.', 1000.0},
        {"1e+3", '.', 1000.0},
        {"1e-3", '.', 0.001},
        {"2.5e-3", '.', 0.0025},
        {"2,5E2", ',', 250.0},
        {"1e0000000012", '.', 1e12},
        {"0e4999", '.', 0.0},
        {"1e-4999", '.', 0.0},
        {"-1e-4999", '.', -0.0},
        {"1e-400", '.', 0.0},
        {"-1e-400", '.', -0.0},
        {"1e308", '.', 1e308},
        {"-1e308", '.', -1e308},
        {"1.7976931348623157e308", '.', maxDouble},
        {"2.2250738585072014e-308", '.', minNormal},
        {"4.9406564584124654e-324", '.', minDenormal},
        {"3e-324", '.', minDenormal},
        {"2e-324", '.', 0.0},
        {"1e-320", '.', 1e-320},
        {"0.1", '.', 0.1},
        {"0.6553", '.', 0.6553},
        {"123.456", '.', 123.456},
        {"9007199254740993", '.', 9007199254740992.0},
        {"1" + repeated('0', 300), '.', 1e300},
        {"0." + repeated('0', 1000) + "1e1000", '.', 0.1},
        {"0." + repeated('0', 3000) + "25e3000", '.', 0.25},
        {"12." + repeated('0', 4000) + "e-2", '.', 0.12},
        {"0." + repeated('0', 2000000), '.', 0.0},
        {"-0." + repeated('0', 2000000) + "1", '.', -0.0},
        {"1." + repeated('0', 2000) + "1", '.', 1.0},
        {repeated(' ', 100000) + "3" + repeated(' ', 100000), '.', 3.0},
    };
    for (const auto &c : cases) {
        // Some texts run to two million characters, so failure messages show only the first 40.
        const std::string shown = c.text.substr(0, 40);
        double value = 0;
        ASSERT_NO_THROW(value = textToFloat(c.text, c.separator)) << shown;
        EXPECT_EQ(value, c.expected) << shown;
        // Needed beside the comparison above, because -0.0 == 0.0 holds and a lost minus on "-0"
        // or "-1e-400" would pass unnoticed.
        EXPECT_EQ(std::signbit(value), std::signbit(c.expected)) << shown;
    }
}

TEST(TextToFloat, BeyondDoubleRaisesOverflowButBeyondExtendedIsNotANumber)
{
    // The flag tells which exception is due. Values past the largest double but within the
    // extended range, which ends near 1.19e4932, raise the overflow fault, so 1.1e4932 does and
    // 1.2e4932 is not a number. The digits count as well as the value: 5000 ones after "0." are
    // refused though the value is about 0.11, and a 1 with 5000 zeros and e-4999 is refused though
    // it equals 10.
    const struct {
        std::string text;
        bool overflowFault;
    } cases[] = {
        {"1e309", true},
        {"-1e309", true},
        {"1.7976931348623159e308", true},
        {"1e499", true},
        {"1e500", true},
        {"1e4931", true},
        {"1.1e4932", true},
        {"1" + repeated('0', 4000), true},
        {"1.2e4932", false},
        {"-1e4933", false},
        {"1e4999", false},
        {"1" + repeated('0', 5000), false},
        {"0." + repeated('1', 5000), false},
        {"1" + repeated('0', 5000) + "e-4999", false},
        {"9" + repeated('9', 100000), false},
    };
    for (const auto &c : cases) {
        const std::string shown = c.text.substr(0, 40);
        try {
            textToFloat(c.text, '.');
            // Reached only when nothing was thrown; without it a text wrongly accepted would pass
            // the test silently.
            ADD_FAILURE() << "no error for " << shown;
        } catch (const FloatingPointError &e) {
            EXPECT_TRUE(c.overflowFault) << shown;
            EXPECT_EQ(e.fault(), fp::Fault::Overflow) << shown;
            EXPECT_STREQ(e.what(), "浮動小数点数のオーバーフロー");
        } catch (const ConversionError &e) {
            EXPECT_FALSE(c.overflowFault) << shown;
            EXPECT_EQ(e.what(), notANumber(c.text)) << shown;
        }
    }
}

TEST(TextToFloat, RejectsMalformedTextsQuotingThemWhole)
{
    using namespace std::string_literals;
    // Blanks are allowed only around the number, and only the ordinary space counts: tabs, line
    // feeds and the ideographic space are refused. Exponents stop at 4999 whatever the digits, so
    // "0e5000" fails while "0e4999" reads as zero. The literal holding NUL and 1 is split in two
    // because "\01" would be a single octal escape.
    const struct {
        std::string text;
        char separator;
    } cases[] = {
        {"", '.'},
        {" ", '.'},
        {"+", '.'},
        {"-", '.'},
        {" - ", '.'},
        {"e5", '.'},
        {"-e5", '.'},
        {"E", '.'},
        {"+-1", '.'},
        {"--1", '.'},
        {"- 1", '.'},
        {"1 000", '.'},
        {"1 .5", '.'},
        {"1. 5", '.'},
        {"1e 5", '.'},
        {"1 e5", '.'},
        {"1e++5", '.'},
        {"1e5.0", '.'},
        {"1e5e2", '.'},
        {"1.2.3", '.'},
        {"..", '.'},
        {"1,000", '.'},
        {"1.5", ','},
        {"1,5", '.'},
        {"0x10", '.'},
        {"1f", '.'},
        {"INF", '.'},
        {"inf", '.'},
        {"NAN", '.'},
        {"nan", '.'},
        {"\t1", '.'},
        {"1\t", '.'},
        {"\n1", '.'},
        {"１", '.'},
        {"1２", '.'},
        {"\u30001", '.'},
        {"1\u3000", '.'},
        {"1\0"s, '.'},
        {"\0"s
         "1",
         '.'},
        {"1\xff", '.'},
        {"\x80", '.'},
        {"1e5000", '.'},
        {"-1e-5000", '.'},
        {"0e5000", '.'},
        {"1e5009", '.'},
        {"1e4999 9", '.'},
        {"  1x  ", '.'},
        {repeated('5', 1000) + "x", '.'},
    };
    // Both sides are compared as C strings, so for the text of 1 and NUL only the opening quote
    // and the 1 are checked, not the end of the message.
    for (const auto &c : cases) {
        try {
            textToFloat(c.text, c.separator);
            ADD_FAILURE() << "accepted '" << c.text << "'";
        } catch (const ConversionError &e) {
            // what() is a C string, so a quoted NUL ends the message there.
            EXPECT_STREQ(e.what(), notANumber(c.text).c_str());
        }
    }
    EXPECT_STREQ(ConversionError("").what(), "'' は浮動小数点数ではありません");
    EXPECT_STREQ(ConversionError(" 1 2 ").what(), "' 1 2 ' は浮動小数点数ではありません");
}

// The command line and files read as the window does, and refuse in English.
TEST(NumberFromText, ReadsAsTheWindowAndRefusesInEnglish)
{
    EXPECT_EQ(fp::numberFromText(" 10e-3 ", '.'), textToFloat(" 10e-3 ", '.'));
    EXPECT_EQ(fp::numberFromText("0,5", ','), 0.5);
    // Each row is read with '.' as separator, so "0,5" is refused here although the same text was
    // accepted above with ','. The two messages keep malformed text apart from a number too large
    // for a double.
    const struct {
        std::string text;
        const char *message;
    } cases[] = {
        {"0,5", "'0,5' is not a number"},
        {"", "'' is not a number"},
        {"1e500", "'1e500' is beyond the range of a double"},
        {"-1e400", "'-1e400' is beyond the range of a double"},
    };
    for (const auto &c : cases) {
        try {
            fp::numberFromText(c.text, '.');
            ADD_FAILURE() << "accepted '" << c.text << "'";
        } catch (const fp::NumberTextError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(TextToFloat, StaysWithinOneUlpOfCorrectRoundingOnRandomDigits)
{
    // The fixed seed repeats the same 20000 texts on each run, so a failure can be reproduced.
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> length(0, 30);
    std::uniform_int_distribution<int> exponent(-340, 300);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int integerDigits = length(random);
        const int fractionDigits = length(random);
        for (int k = 0; k < integerDigits; ++k)
            text += static_cast<char>('0' + digit(random));
        text += '.';
        for (int k = 0; k < fractionDigits; ++k)
            text += static_cast<char>('0' + digit(random));
        // With both lengths zero the text is a bare point, which std::from_chars rejects; the
        // added digit makes it ".1" and keeps the sample. It must be added before the exponent.
        if (integerDigits + fractionDigits == 0)
            text += '1';
        text += 'e' + std::to_string(exponent(random));

        double expected = 0;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), expected);
        // Up to 30 digits on either side with exponents from -340 to 300 reach from about 1e-370
        // to 1e330, past both ends of a double. Those samples have no reference value and are
        // skipped.
        if (parsed.ec != std::errc())
            continue;
        const double value = textToFloat(text, '.');
        ASSERT_LE(std::abs(ulpsApart(value, expected)), 1) << text;
    }
    // Long digit strings that still fit the extended range: 4000 threes are read, where the
    // overflow test refuses 5000 ones. The 400 nines with e-400 lie just below 1 and round to it.
    const std::string longFractions[] = {
        "0.1234567890123456789012345678901234567890",
        "3.14159265358979323846264338327950288419716939937510",
        "2.71828182845904523536028747135266249775724709369995e-300",
        "0." + repeated('3', 4000),
        repeated('9', 400) + "e-400",
    };
    for (const auto &text : longFractions)
        EXPECT_LE(std::abs(ulpsApart(textToFloat(text, '.'), reference(text))), 1) << text.substr(0, 40);
}

TEST(FormatFloat, WritesByPatternWithAtMostNDecimals)
{
    // Halves round away from zero (0.125 gives 0.13, -2.5 gives -3), and a result that rounds to
    // zero loses its minus. The plain form ends at 1e18: 999999999999999872 is the double just
    // below it and is written in full, while 1e18 takes the E form, which keeps 15 significant
    // digits and ignores the decimals asked for.
    const struct {
        double value;
        int decimals;
        char separator;
        const char *expected;
    } cases[] = {
        {0.0, 8, '.', "0"},
        {-0.0, 8, '.', "0"},
        {0.5, 8, '.', "0.5"},
        {0.5, 8, ',', "0,5"},
        {-2.5, 8, '.', "-2.5"},
        {-2.5, 9, ',', "-2,5"},
        {1.0, 8, '.', "1"},
        {-7.0, 8, '.', "-7"},
        {123.456, 8, '.', "123.456"},
        {0.6553, 8, '.', "0.6553"},
        {0.999999999999, 8, '.', "1"},
        {-0.999999999999, 8, '.', "-1"},
        {0.999999999999, 12, '.', "0.999999999999"},
        {1e-9, 8, '.', "0"},
        {-1e-9, 8, '.', "0"},
        {1e-9, 9, '.', "0.000000001"},
        {5e-9, 8, '.', "0.00000001"},
        {-5e-9, 8, '.', "-0.00000001"},
        {4e-9, 8, '.', "0"},
        {-4e-9, 8, '.', "0"},
        {1e-5, 8, '.', "0.00001"},
        {minDenormal, 8, '.', "0"},
        {-minDenormal, 9, '.', "0"},
        {0.125, 2, '.', "0.13"},
        {-0.125, 2, '.', "-0.13"},
        {2.5, 0, '.', "3"},
        {-2.5, 0, '.', "-3"},
        {0.4, 0, '.', "0"},
        {9.5, 0, '.', "10"},
        {99.999999999, 8, '.', "100"},
        // 0.1 is 0.1000000000000000055511..., 1/3 is 0.3333333333333333148296...
        {0.1, 18, '.', "0.100000000000000006"},
        {1.0 / 3.0, 18, '.', "0.333333333333333315"},
        {1.0 / 3.0, 9, '.', "0.333333333"},
        // 123456789012.1234588623046875: 18 significant digits leave six decimals.
        {123456789012.123456, 8, '.', "123456789012.123459"},
        // 305885999.143407344818...: 18 digits give ...345, which then rounds up at the 8th.
        {305885999.14340734, 8, '.', "305885999.14340735"},
        {1e17, 8, '.', "100000000000000000"},
        {12345678901234568.0, 8, '.', "12345678901234568"},
        {999999999999999872.0, 8, '.', "999999999999999872"},
        {-999999999999999872.0, 8, '.', "-999999999999999872"},
        {1e18, 8, '.', "1E18"},
        {-1.5e20, 8, '.', "-1.5E20"},
        {-1.5e20, 8, ',', "-1,5E20"},
        {1.23456789012345678e25, 8, '.', "1.23456789012346E25"},
        {9.999999999999999e22, 8, '.', "1E23"},
        {maxDouble, 8, '.', "1.79769313486232E308"},
        {-maxDouble, 9, '.', "-1.79769313486232E308"},
        {inf, 8, '.', "INF"},
        {-inf, 8, '.', "-INF"},
        {nan, 8, '.', "NAN"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatFloat(c.value, c.decimals, c.separator), c.expected)
            << shortestText(c.value) << " with " << c.decimals << " decimals";
}

TEST(FormatFloat, ReadsBackWithinItsLastDecimal)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    // Magnitudes stay below 1e17 and so in the plain form. From 1e18 on, 15 digits can be off by
    // up to 5000, far more than the bound of about 222 below would allow there.
    std::uniform_int_distribution<int> exponent(-12, 17);
    for (int i = 0; i < 5000; ++i) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        const std::string text = formatFloat(value, 9, ',');
        const double back = textToFloat(text, ',');
        // Half the last decimal, plus half an ulp for reading the text back.
        EXPECT_LE(std::abs(back - value), 0.5e-9 + std::abs(value) * 0x1p-52) << text;
        EXPECT_EQ(text.find('.'), std::string::npos) << text;
    }
}

TEST(ShortestText, WritesTheShortestRoundTrip)
{
    // Unlike formatFloat, this keeps the minus of -0.0, though a NaN's sign is dropped. The
    // smallest denormal needs one digit, since 5e-324 already reads back to it.
    const struct {
        double value;
        const char *expected;
    } cases[] = {
        {0.5, "0.5"},
        {1e-13, "1e-13"},
        {0.1, "0.1"},
        {-0.0, "-0"},
        {1e21, "1e+21"},
        {maxDouble, "1.7976931348623157e+308"},
        {minDenormal, "5e-324"},
        {inf, "inf"},
        {-inf, "-inf"},
        {nan, "nan"},
        {-nan, "nan"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shortestText(c.value), c.expected);
}

TEST(MessageText, AppendsFullStopAfterBytesAboveIt)
{
    // The last byte decides: above '.' (0x2E) it gets a full stop, so '/' (0x2F) does and ')', '-'
    // or a blank does not. Bytes must compare as unsigned, or 0xff and the UTF-8 end of "エラー"
    // would count as negative and get none. An empty message stays empty.
    const struct {
        std::string message;
        std::string expected;
    } cases[] = {
        {"", ""},           {"abc", "abc."}, {"code 1", "code 1."}, {"エラー", "エラー."},
        {"done.", "done."}, {"(x)", "(x)"},  {"stop!", "stop!"},    {"a ", "a "},
        {"a,", "a,"},       {"a-", "a-"},    {"a/", "a/."},         {"a\xff", "a\xff."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fp::withFullStop(c.message), c.expected) << c.message;
}

TEST(MessageText, TakesFileNameAndTitleFromPath)
{
    // The file name is what follows the last '/', and the title is cut from it at its first point,
    // so "MiRelka.bin.exe" gives "Mirelka", ".hidden" gives nothing and a point in a directory has
    // no effect. The first character is left as it is, so "mirelka" stays lower case; after it
    // only ASCII capitals are lowered, as the Ü in "Ab Ü" shows.
    const struct {
        std::string path;
        std::string file;
        std::string title;
    } cases[] = {
        {"/usr/bin/MiRelka.bin.exe", "MiRelka.bin.exe", "Mirelka"},
        {"mirelka", "mirelka", "mirelka"},
        {"MIRELKA", "MIRELKA", "Mirelka"},
        {".hidden", ".hidden", ""},
        {"/opt/x.y/APP", "APP", "App"},
        {"./Mirelka", "Mirelka", "Mirelka"},
        {"/usr/bin/", "", ""},
        {"", "", ""},
        {"/ÉLAN-2", "ÉLAN-2", "Élan-2"},
        {"a/Ab Ü.X", "Ab Ü.X", "Ab Ü"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fp::fileName(c.path), c.file) << c.path;
        EXPECT_EQ(fp::applicationTitle(c.path), c.title) << c.path;
    }
}

} // namespace
