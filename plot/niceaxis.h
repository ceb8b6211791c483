#pragma once
// Axis ranges a reader can count on: ends and ticks on round numbers (1, 2, 2.5 or 5 times a
// power of ten), for linear axes, for two axes sharing one zero line, and in whole decades.

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace plot {

/// One numbered axis: its ends and the distance between its ticks, which sit on the multiples
/// of step (for a logarithmic axis: the ends are powers of ten and step is 1, one decade).
struct AxisRange {
    double min = 0;
    double max = 1;
    double step = 0.2;

    /// Whether value lies within the ends.
    bool contains(double value) const { return value >= min && value <= max; }
};

/// The lowest and highest of the finite values seen so far; empty (low > high) before the first.
struct Extent {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();

    /// Takes value in, unless it is infinite or NaN.
    void add(double value)
    {
        if (!std::isfinite(value))
            return;
        low = std::min(low, value);
        high = std::max(high, value);
    }
    /// Whether no value was taken in.
    bool empty() const { return low > high; }
};

/// Widens `span` so that markers of points spanning `dots` show whole at either end: `share`
/// of the span (2 % for a plot's width) beyond the outermost points.
inline void leaveDotRoom(Extent &span, const Extent &dots, double share = 0.02)
{
    if (dots.empty())
        return;
    const double room = share * (span.high - span.low);
    span.add(dots.low - room);
    span.add(dots.high + room);
}

/// A round range covering [low, high] with 4 to 8 intervals; a zero-width span is widened.
AxisRange niceRange(double low, double high);

/// Round ranges with the same number of intervals and the zero on the same tick, each covering
/// its own [low, high]; both spans are widened to include 0.
std::pair<AxisRange, AxisRange> zeroAlignedRanges(double low1, double high1, double low2, double high2);

/// [-s, s] for the smallest round s >= largest (> 0), ticked at -s, 0 and s: for a small panel
/// of values around zero.
AxisRange symmetricRange(double largest);

/// Exactly [low, high] with round ticks (about five intervals) inside it, for data that sets
/// its own ends, such as a swept voltage; a zero-width span is widened.
AxisRange tightRange(double low, double high);

/// Whole decades covering [low, high] (both > 0) for a logarithmic axis.
AxisRange decadeRange(double low, double high);

/// The fewest decimals that write every tick of range exactly (at most 12).
int tickDecimals(const AxisRange &range);

} // namespace plot
