/*
 * Checks arithmetic that reports floating-point faults as exceptions, an exponential with fixed
 * cut-offs, and a sum rounded to double. Fault cases run as closures through faultOf, which turns
 * a thrown error into a value a table can hold. The exponential is probed at its two limits and
 * one double inside them, with its overflow callback counting into a local. The sum is compared
 * bit for bit with a long double reference, and the expected values need a long double of 64
 * significant bits.
 */
#include "platform/fpfault.h"
#include "platform/heldsum.h"
#include "platform/limitedexp.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <functional>
#include <limits>
#include <optional>
#include <random>

namespace {

using fp::Fault;
constexpr long double inf = std::numeric_limits<long double>::infinity();

// An empty result means the step finished without throwing. Only FloatingPointError is turned into
// a value; another exception passes through and fails the calling test.
std::optional<Fault> faultOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const fp::FloatingPointError &e) {
        return e.fault();
    }
    return std::nullopt;
}

TEST(FloatingPointFault, MessagesAreTheUsersTexts)
{
    EXPECT_STREQ(fp::FloatingPointError(Fault::InvalidOperation).what(), "不正な浮動小数点数演算命令");
    EXPECT_STREQ(fp::FloatingPointError(Fault::DivisionByZero).what(), "0 による浮動小数点数除算");
    EXPECT_STREQ(fp::FloatingPointError(Fault::Overflow).what(), "浮動小数点数のオーバーフロー");
}

TEST(FloatingPointFault, CheckedStepsTrapLikeTheHardware)
{
    struct Case {
        const char *what;
        std::function<void()> step;
        std::optional<Fault> fault;
    };
    // The extended range decides several cases: 1 / 4.9e-324 is about 2e323, too large for a
    // double but no fault until it is held as one. DBL_MAX * 2 likewise faults only in held, while
    // an infinity that is already there passes. For truncation 2^63 - 1 is the largest accepted
    // value, and -2^63 is refused although an int64 could hold it.
    const Case cases[] = {
        {"1/0", [] { fp::quotient(1, 0); }, Fault::DivisionByZero},
        {"-1/-0", [] { fp::quotient(-1, -0.0L); }, Fault::DivisionByZero},
        {"0/0", [] { fp::quotient(0, 0); }, Fault::InvalidOperation},
        {"inf/inf", [] { fp::quotient(inf, inf); }, Fault::InvalidOperation},
        {"inf/0 is exact", [] { fp::quotient(inf, 0); }, std::nullopt},
        {"1/denormal", [] { fp::quotient(1, 4.9e-324L); }, std::nullopt},
        {"0*inf", [] { fp::product(0, inf); }, Fault::InvalidOperation},
        {"inf*2", [] { fp::product(inf, 2); }, std::nullopt},
        {"inf-inf", [] { fp::sum(inf, -inf); }, Fault::InvalidOperation},
        {"DBL_MAX*2 held", [] { fp::held(LDBL_MIN + DBL_MAX * 2.0L); }, Fault::Overflow},
        {"DBL_MAX held", [] { fp::held(DBL_MAX); }, std::nullopt},
        {"inf held", [] { fp::held(inf); }, std::nullopt},
        {"tiny held", [] { fp::held(1e-4000L); }, std::nullopt},
        {"truncate inf", [] { fp::truncated(inf); }, Fault::InvalidOperation},
        {"truncate nan", [] { fp::truncated(std::numeric_limits<long double>::quiet_NaN()); }, Fault::InvalidOperation},
        {"truncate 2^63", [] { fp::truncated(9223372036854775808.0L); }, Fault::InvalidOperation},
        {"truncate -2^63", [] { fp::truncated(-9223372036854775808.0L); }, Fault::InvalidOperation},
        {"truncate 2^63-1", [] { fp::truncated(9223372036854775807.0L); }, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(faultOf(c.step), c.fault) << c.what;
}

TEST(FloatingPointFault, TruncationGoesTowardZero)
{
    // The negative cases tell truncation from rounding down: -1.999 must give -1, not -2.
    const std::pair<long double, std::int64_t> cases[] = {
        {-0.5L, 0}, {-1.999L, -1}, {0.999L, 0}, {250.7L, 250}, {-250.7L, -250}, {1e18L, 1000000000000000000},
    };
    for (const auto &[x, expected] : cases)
        EXPECT_EQ(fp::truncated(x), expected) << static_cast<double>(x);
}

TEST(LimitedExp, LimitsAndTheOncePerRunReport)
{
    int reports = 0;
    fp::LimitedExp exp([&] { ++reports; });
    // Stepping toward 0 gives the last double inside each limit, where the result must still equal
    // std::exp. The limits themselves already count as outside.
    const double below = std::nextafter(fp::expOverflowLimit, 0.0);
    const double above = std::nextafter(fp::expUnderflowLimit, 0.0);

    EXPECT_EQ(exp(0), 1.0);
    EXPECT_EQ(exp(below), std::exp(below));
    EXPECT_TRUE(std::isfinite(exp(below)));
    EXPECT_EQ(exp(above), std::exp(above));
    EXPECT_GT(exp(above), 0.0);
    EXPECT_EQ(exp(fp::expUnderflowLimit), 0.0);
    EXPECT_EQ(exp(-std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(exp.overflowReported());

    // Three overflows in a row on one object must raise the count only once, from 0 to 1.
    EXPECT_EQ(exp(fp::expOverflowLimit), std::numeric_limits<double>::infinity());
    EXPECT_EQ(exp(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    EXPECT_EQ(exp(1e300), std::numeric_limits<double>::infinity());
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(exp.overflowReported());

    // The report is remembered per object, so a new one reports again and the shared count reaches
    // 2.
    fp::LimitedExp nextRun([&] { ++reports; });
    nextRun(800);
    EXPECT_EQ(reports, 2);

    fp::LimitedExp silent;
    EXPECT_EQ(silent(710), std::numeric_limits<double>::infinity());
}

// heldSum takes a double-arithmetic shortcut; it must give the x87's double in every case,
// including the sums where rounding twice differs from rounding once.
TEST(HeldSum, EqualsTheExtendedSumHeldAsDouble)
{
    std::mt19937_64 random(7);
    long twiceDiffers = 0;
    const auto check = [&](double x, double y) {
        const double expected = static_cast<double>(static_cast<long double>(x) + y);
        // Counts the inputs where rounding twice matters. With x = 1 and y = 2^-53 + 2^-70, one
        // rounding gives 1 + 2^-52; extended precision first drops 2^-70, and the remaining tie
        // goes to the even value 1.
        if (expected != x + y)
            ++twiceDiffers;
        // Comparing bits tells -0.0 from 0.0, which == would not. A failed ASSERT leaves only this
        // lambda, so the loops go on.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(fp::heldSum(x, y)), std::bit_cast<std::uint64_t>(expected))
            << std::hexfloat << x << " + " << y;
    };
    for (int i = 0; i < 2000000; ++i) {
        // y's bits reach 1 to 30 places below x's last bit: the double-rounding band.
        const double x = 1.0 + static_cast<double>(random() % (1ULL << 52)) * 0x1p-52;
        const double y = std::ldexp(static_cast<double>(random() % (1ULL << 20)), -static_cast<int>(53 + random() % 30));
        // x is scaled by 2^-100 to 2^99 while y keeps its size, so either operand can be the
        // larger one.
        check(std::ldexp(x, static_cast<int>(random() % 200) - 100), std::ldexp(random() % 2 ? y : -y, 0));
        check(x, random() % 2 ? y : -y);
    }
    for (double x : {0.0, -0.0, 1e-310, -1e-310, DBL_MAX, 1.0, 0.5, -0.2})
        for (double y : {0.0, -0.0, 1e-8, 0.001, DBL_MAX, -1e-310, std::numeric_limits<double>::infinity()})
            check(x, y);
    // The running sum climbs in steps of 1e-8 from -0.0055 through zero to about 0.0055, held as a
    // double after each step.
    double I = -0.0055;
    for (int i = 0; i < 1100000; ++i) {
        check(I, 1e-8);
        I = static_cast<double>(I + 1e-8L);
    }
    // Without this the test could pass on inputs where a plain double addition is just as good.
    EXPECT_GT(twiceDiffers, 0) << "the cases never reached the double-rounding band";
}

} // namespace
