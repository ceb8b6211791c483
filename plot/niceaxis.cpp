/*
 * Picks axis ends and tick spacing from the data's extremes. The linear ranges that take a low and
 * a high first pass them through widened(), so the divisions that follow have a non-zero span, and
 * get their step from roundStepAtLeast(). Where several ranges are possible, the search keeps the
 * one whose length the data fills best, called cover here. No state is kept between calls.
 */
#include "plot/niceaxis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace plot {

namespace {

constexpr int fewestIntervals = 4;
constexpr int mostIntervals = 8;
// The final 10 serves a minimum beyond 5 times its decade: 7 gives 10.
constexpr std::array<double, 5> mantissas{1, 2, 2.5, 5, 10};

// The smallest round step of at least minimum (> 0).
double roundStepAtLeast(double minimum)
{
    const double decade = std::pow(10.0, std::floor(std::log10(minimum)));
    for (double m : mantissas) {
        // The tolerance keeps an exact round span (e.g. 0.6 / 6) from moving up a step.
        if (m * decade >= minimum * (1 - 1e-9))
            return m * decade;
    }
    return 10 * decade;
}

// Zero-width or reversed spans become a small span around their value.
std::pair<double, double> widened(double low, double high)
{
    if (low > high)
        std::swap(low, high);
    // The limit is relative to the values, so a tiny but real span such as 1e-15 to 2e-15 is kept.
    // An equal pair 5, 5 becomes 4.5 to 5.5, and 0, 0 becomes -1 to 1.
    if (high - low > 1e-12 * std::max(std::abs(low), std::abs(high)))
        return {low, high};
    const double half = low == 0 ? 1.0 : 0.1 * std::abs(low);
    return {low - half, high + half};
}

} // namespace

AxisRange niceRange(double low, double high)
{
    std::tie(low, high) = widened(low, high);
    AxisRange best;
    double bestCover = -1;
    // Ranges of 4 to 8 intervals; should no round step give one, a few more or fewer will do.
    for (int slack : {0, 2}) {
        for (int wanted = fewestIntervals; wanted <= mostIntervals; ++wanted) {
            const double step = roundStepAtLeast((high - low) / wanted);
            // The tolerance keeps an end already on a tick from gaining a whole extra interval
            // through rounding.
            const double first = std::floor(low / step + 1e-9);
            const double last = std::ceil(high / step - 1e-9);
            const int intervals = static_cast<int>(last - first);
            if (intervals < fewestIntervals - slack || intervals > mostIntervals + slack)
                continue;
            const double cover = (high - low) / (intervals * step);
            // From 0.3 to 9.2, four wanted intervals give step 2.5 and 0 to 10, cover 0.89. Step 2
            // gives the same ends and cover, so the earlier, larger step stays.
            if (cover > bestCover + 1e-9) {
                bestCover = cover;
                best = {first * step, last * step, step};
            }
        }
        if (bestCover >= 0)
            break;
    }
    return best;
}

std::pair<AxisRange, AxisRange> zeroAlignedRanges(double low1, double high1, double low2, double high2)
{
    const std::array<std::pair<double, double>, 2> spans{widened(std::min(low1, 0.0), std::max(high1, 0.0)),
                                                         widened(std::min(low2, 0.0), std::max(high2, 0.0))};
    std::pair<AxisRange, AxisRange> best;
    double bestCover = -1;
    for (int intervals = fewestIntervals; intervals <= mostIntervals; ++intervals) {
        for (int below = 0; below <= intervals; ++below) {
            const int above = intervals - below;
            std::array<AxisRange, 2> ranges;
            double cover = 1;
            bool fits = true;
            for (std::size_t i = 0; i < 2 && fits; ++i) {
                const auto [low, high] = spans[i];
                if ((low < 0 && below == 0) || (high > 0 && above == 0)) {
                    fits = false;
                    break;
                }
                // The step must serve the more demanding side of zero. With 1 interval below and 4
                // above, -1 to 4 needs step 1, while 0 to 30 needs 7.5 and gets 10, so it runs
                // from -10 to 40.
                const double need = std::max(above ? high / above : 0.0, below ? -low / below : 0.0);
                const double step = roundStepAtLeast(need);
                ranges[i] = {-below * step, above * step, step};
                // As a product, the cover is low when a split suits one axis but wastes the other.
                cover *= (high - low) / (intervals * step);
            }
            if (fits && cover > bestCover + 1e-9) {
                bestCover = cover;
                best = {ranges[0], ranges[1]};
            }
        }
    }
    return best;
}

AxisRange decadeRange(double low, double high)
{
    if (low > high)
        std::swap(low, high);
    double first = std::floor(std::log10(low) + 1e-9);
    double last = std::ceil(std::log10(high) - 1e-9);
    // Equal powers of ten would leave no width: 100 to 100 becomes 100 to 1000.
    if (last <= first)
        last = first + 1;
    return {std::pow(10.0, first), std::pow(10.0, last), 1};
}

AxisRange symmetricRange(double largest)
{
    // A largest that is zero, negative, infinite or NaN falls back to 1.
    const double s = roundStepAtLeast(largest > 0 && std::isfinite(largest) ? largest : 1.0);
    return {-s, s, s};
}

AxisRange tightRange(double low, double high)
{
    std::tie(low, high) = widened(low, high);
    constexpr int aimedIntervals = 5;
    return {low, high, roundStepAtLeast((high - low) / aimedIntervals)};
}

int tickDecimals(const AxisRange &range)
{
    const double step = range.step;
    for (int decimals = 0; decimals < 12; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        // Step 0.25 scales to 0.25, 2.5, then 25, the first whole number, so it takes 2 decimals.
        const double scaled = step * scale;
        // Relative to the scaled step: a step far below one unit must not pass as 0 decimals.
        if (scaled >= 0.5 && std::abs(scaled - std::round(scaled)) <= 1e-6 * scaled)
            return decimals;
    }
    return 12;
}

} // namespace plot
