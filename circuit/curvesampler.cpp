#include "circuit/curvesampler.h"

#include <boost/math/tools/toms748_solve.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace circuit {

namespace {

constexpr double eps = std::numeric_limits<double>::epsilon();
// The even start, before the halving.
constexpr int evenPoints = 64;
// The largest turn along an interval (radians) and chord (a share of the even start's length)
// before the knees are filled in.
constexpr double largestTurn = 0.12;
constexpr double coarsestChord = 1.0 / evenPoints;
// Halvings of one interval of the even start at most: t's resolution is then 2^-50 of it.
constexpr int deepestHalving = 50;

class Walker {
public:
    Walker(const CurveFunction &at, double Vscale, double Iscale)
        : m_at(at)
        , m_Vscale(Vscale > 0 ? Vscale : 1)
        , m_Iscale(Iscale > 0 ? Iscale : 1)
    {
    }

    double chord(const CurveSample &a, const CurveSample &b) const
    {
        const double dV = (b.V - a.V) / m_Vscale, dI = (b.I - a.I) / m_Iscale;
        return std::sqrt(dV * dV + dI * dI);
    }

    // Whether the curve's directions leaving a and arriving at b differ by more than largestTurn.
    bool turns(const CurveSample &a, const CurveSample &b) const
    {
        const double ax = a.dV[1] / m_Vscale, ay = a.dI[1] / m_Iscale;
        const double bx = b.dV[0] / m_Vscale, by = b.dI[0] / m_Iscale;
        const double dot = ax * bx + ay * by, cross = ax * by - ay * bx;
        static const double tangent = std::tan(largestTurn);
        return dot < 0 || std::fabs(cross) > tangent * dot;
    }

    bool divisible(const CurveSample &a, const CurveSample &b) const
    {
        return b.t - a.t > 4 * eps * std::max(std::fabs(a.t), std::fabs(b.t));
    }

    // Appends the points after a up to b, halving [a, b] where it bends or is too long.
    void refine(std::vector<CurveSample> &out, const CurveSample &a, const CurveSample &b, int depth) const
    {
        if (depth < deepestHalving && divisible(a, b) && (chord(a, b) > m_longest || turns(a, b))) {
            const CurveSample middle = m_at(a.t + (b.t - a.t) / 2, &a, &b);
            refine(out, a, middle, depth + 1);
            refine(out, middle, b, depth + 1);
            return;
        }
        out.push_back(b);
    }

    void setLongest(double longest) { m_longest = longest; }
    CurveSample at(double t, const CurveSample *a = nullptr, const CurveSample *b = nullptr) const
    {
        return m_at(t, a, b);
    }

private:
    const CurveFunction &m_at;
    double m_Vscale, m_Iscale;
    double m_longest = 0;
};

bool rising(const CurveSample &a, const CurveSample &b)
{
    return a.t < b.t;
}

// Halves the longest chords until there are `least` points, in rising t so that each point's
// solution starts from its neighbour's.
void fill(std::vector<CurveSample> &points, const Walker &walker, std::size_t least)
{
    while (points.size() < least) {
        std::vector<std::pair<double, std::size_t>> chords; // (chord, interval)
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (walker.divisible(points[i - 1], points[i]))
                chords.push_back({walker.chord(points[i - 1], points[i]), i - 1});
        }
        const std::size_t splits = std::min(least - points.size(), chords.size());
        if (splits == 0)
            return;
        std::nth_element(chords.begin(), chords.begin() + static_cast<std::ptrdiff_t>(splits - 1), chords.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        std::vector<std::size_t> split(splits);
        for (std::size_t k = 0; k < splits; ++k)
            split[k] = chords[k].second;
        std::sort(split.begin(), split.end());
        // The new points go after the old ones, which stay where they are, then the two runs merge.
        const std::size_t old = points.size();
        points.reserve(old + splits);
        for (const std::size_t i : split)
            points.push_back(walker.at(points[i].t + (points[i + 1].t - points[i].t) / 2, &points[i], &points[i + 1]));
        std::inplace_merge(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(old), points.end(), rising);
    }
}

// The root of the power's slope between a and b, where it falls from above 0 to below.
CurveSample maximumBetween(const Walker &walker, const CurveSample &a, const CurveSample &b)
{
    std::uintmax_t iterations = 200;
    const auto slope = [&](double t) { return walker.at(t, &a, &b).powerSlope(0); };
    const auto close = [](double lo, double hi) { return hi - lo <= 4 * eps * std::max(std::fabs(lo), std::fabs(hi)); };
    const std::pair<double, double> bracket =
        boost::math::tools::toms748_solve(slope, a.t, b.t, a.powerSlope(1), b.powerSlope(0), close, iterations);
    return walker.at(bracket.first + (bracket.second - bracket.first) / 2, &a, &b);
}

} // namespace

SampledCurve sampleCurve(const CurveFunction &at, double t0, double t1, std::vector<double> kinks, double Vscale,
                         double Iscale, std::size_t leastPoints)
{
    SampledCurve curve;
    Walker walker(at, Vscale, Iscale);
    std::erase_if(kinks, [&](double t) { return !(t > t0 && t < t1); });
    const std::size_t least = leastPoints + kinks.size();
    std::vector<double> ts = std::move(kinks);
    for (int i = 0; i <= evenPoints; ++i)
        ts.push_back(i == evenPoints ? t1 : t0 + (t1 - t0) * i / evenPoints);
    std::sort(ts.begin(), ts.end());
    ts.erase(std::unique(ts.begin(), ts.end()), ts.end());

    std::vector<CurveSample> start;
    double length = 0;
    for (const double t : ts) {
        start.push_back(at(t, nullptr, nullptr));
        if (start.size() > 1)
            length += walker.chord(start[start.size() - 2], start.back());
    }
    walker.setLongest(length * coarsestChord);
    std::vector<CurveSample> &points = curve.points;
    points.reserve(least + 2 * evenPoints);
    points.push_back(start.front());
    for (std::size_t i = 1; i < start.size(); ++i)
        walker.refine(points, start[i - 1], start[i], 0);
    fill(points, walker, least);

    // A maximum inside an interval where the slope falls through 0, at a point where it jumps
    // from rising to falling, or at a point where it is exactly 0 between the two.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CurveSample &p = points[i];
        if (i > 0 && points[i - 1].powerSlope(1) > 0 && p.powerSlope(0) < 0)
            curve.maxima.push_back(maximumBetween(walker, points[i - 1], p));
        const bool corner = p.powerSlope(0) > 0 && p.powerSlope(1) < 0;
        const bool flat = p.powerSlope(0) == 0 && p.powerSlope(1) == 0 && i > 0 && i + 1 < points.size() &&
                          points[i - 1].powerSlope(1) > 0 && points[i + 1].powerSlope(0) < 0;
        if (corner || flat)
            curve.maxima.push_back(p);
    }
    const std::size_t old = points.size();
    for (const CurveSample &m : curve.maxima) {
        if (!std::binary_search(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(old), m, rising))
            points.push_back(m);
    }
    std::inplace_merge(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(old), points.end(), rising);
    return curve;
}

} // namespace circuit
