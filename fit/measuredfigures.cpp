#include "fit/measuredfigures.h"

#include <Eigen/Dense>
#include <boost/math/tools/minima.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

// Each local fit is a least-squares polynomial in t = (x − x0) / h, h the widest |x − x0| of its
// points, solved by QR. Its coefficients' covariance is s² (XᵀX)⁻¹ = s² R⁻¹R⁻ᵀ with s² the
// residual sum of squares over the degrees of freedom, and a figure's uncertainty is gᵀCg, g
// its derivatives by the coefficients:
//   Isc and Voc are the fits' c0, their slopes c1 / h;
//   Pmax = P(t*) at P'(t*) = 0, so ∂Pmax/∂ck = t*^k (the shift of t* does not count there);
//   Vmp = x0 + h t*, and P'(t*) = 0 gives ∂t*/∂ck = −k t*^(k−1) / P''(t*);
//   Imp = Pmax / Vmp, ∂Imp = ∂Pmax / Vmp − Pmax ∂Vmp / Vmp².

namespace fit {

namespace {

// Near 0 V: within a tenth of Voc of it; near 0 A: within a tenth of Isc; around the largest
// power: down to 95 % of it. The line near 0 V takes 3 points at least, the one near 0 A 5 (and
// a second-degree term: over a tenth of Isc the exponential bends V(I) by a·(0.1)²/2, a = N n
// kT/q, 8 mV for a 60-cell module, more than its noise), the power's polynomial 6.
constexpr double shortCircuitWindow = 0.1;
constexpr double openCircuitWindow = 0.1;
constexpr double powerWindow = 0.95;
constexpr std::size_t fewestLinePoints = 3;
constexpr std::size_t fewestOpenCircuitPoints = 5;
constexpr int openCircuitDegree = 2;
constexpr std::size_t fewestPowerPoints = 6;
constexpr int powerDegree = 4;
constexpr int powerScanSteps = 64;

using Index = std::vector<std::size_t>;

struct LocalFit {
    Eigen::VectorXd c;          // coefficients of t^k
    Eigen::MatrixXd covariance; // theirs
    double x0 = 0;
    double h = 1;
    std::size_t points = 0;

    double at(double t) const
    {
        double value = 0;
        for (Eigen::Index k = c.size() - 1; k >= 0; --k)
            value = value * t + c[k];
        return value;
    }
    // gᵀCg for a gradient g by the coefficients.
    double uncertainty(const Eigen::VectorXd &g) const { return std::sqrt(std::max(0.0, g.dot(covariance * g))); }
};

std::optional<LocalFit> polynomialFit(const std::vector<double> &x, const std::vector<double> &y, const Index &use,
                                      double x0, int degree)
{
    const auto n = static_cast<Eigen::Index>(use.size());
    const Eigen::Index p = degree + 1;
    if (n <= p)
        return std::nullopt;
    LocalFit fit;
    fit.x0 = x0;
    fit.points = use.size();
    fit.h = 0;
    for (const std::size_t k : use)
        fit.h = std::max(fit.h, std::fabs(x[k] - x0));
    if (!(fit.h > 0) || !std::isfinite(fit.h))
        return std::nullopt;
    Eigen::MatrixXd X(n, p);
    Eigen::VectorXd Y(n);
    for (Eigen::Index r = 0; r < n; ++r) {
        const double t = (x[use[static_cast<std::size_t>(r)]] - x0) / fit.h;
        double power = 1;
        for (Eigen::Index k = 0; k < p; ++k, power *= t)
            X(r, k) = power;
        Y[r] = y[use[static_cast<std::size_t>(r)]];
    }
    const Eigen::HouseholderQR<Eigen::MatrixXd> qr(X);
    const Eigen::MatrixXd R = qr.matrixQR().topLeftCorner(p, p).triangularView<Eigen::Upper>();
    const double largest = R.diagonal().cwiseAbs().maxCoeff();
    if (!(R.diagonal().cwiseAbs().minCoeff() > 1e-12 * largest)) // too few distinct x for the degree
        return std::nullopt;
    fit.c = qr.solve(Y);
    const Eigen::MatrixXd Rinv = R.triangularView<Eigen::Upper>().solve(Eigen::MatrixXd::Identity(p, p));
    const double s2 = (X * fit.c - Y).squaredNorm() / static_cast<double>(n - p);
    fit.covariance = s2 * Rinv * Rinv.transpose();
    if (!fit.c.allFinite() || !fit.covariance.allFinite())
        return std::nullopt;
    return fit;
}

// The candidates within `window` of `centre` (of values), or the `fewest` nearest to it.
Index nearest(const std::vector<double> &values, double centre, double window, Index candidates, std::size_t fewest)
{
    const auto distance = [&](std::size_t k) { return std::fabs(values[k] - centre); };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](std::size_t a, std::size_t b) { return distance(a) < distance(b); });
    std::size_t count = 0;
    while (count < candidates.size() && distance(candidates[count]) <= window)
        ++count;
    candidates.resize(std::min(candidates.size(), std::max(count, fewest)));
    return candidates;
}

Index byVoltage(const std::vector<double> &V)
{
    Index order(V.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return V[a] < V[b]; });
    return order;
}

// Where the current first falls through zero past the largest power, interpolated; none when it does not.
std::optional<double> zeroCrossing(const std::vector<double> &V, const std::vector<double> &I, const Index &order,
                                   std::size_t from)
{
    for (std::size_t j = from; j + 1 < order.size(); ++j) {
        const std::size_t a = order[j], b = order[j + 1];
        if (I[a] > 0 && I[b] <= 0 && V[b] > V[a])
            return V[a] + I[a] * (V[b] - V[a]) / (I[a] - I[b]);
    }
    return std::nullopt;
}

// The line through the points near 0 V; the candidates are the points up to `upTo` in voltage.
std::optional<LocalFit> shortCircuitLine(const std::vector<double> &V, const std::vector<double> &I, double Vscale,
                                         const Index &candidates)
{
    const Index use = nearest(V, 0, shortCircuitWindow * Vscale, candidates, fewestLinePoints);
    return polynomialFit(V, I, use, 0, 1);
}

// The fit's value at x0 (c0).
MeasuredFigure intercept(const LocalFit &fit)
{
    return {fit.c[0], fit.uncertainty(Eigen::VectorXd::Unit(fit.c.size(), 0)), fit.points};
}

// −dx/dy at x0 as a resistance when the slope s = c1 / h falls: −1/s of a fit y(x), −s of x(y).
std::optional<MeasuredFigure> slopeResistance(const LocalFit &fit, bool inverse)
{
    const double s = fit.c[1] / fit.h, u = fit.uncertainty(Eigen::VectorXd::Unit(fit.c.size(), 1) / fit.h);
    if (!(s < 0))
        return std::nullopt;
    return inverse ? MeasuredFigure{-1 / s, u / (s * s), fit.points} : MeasuredFigure{-s, u, fit.points};
}

} // namespace

MeasuredFigure shortCircuitCurrent(const std::vector<double> &V, const std::vector<double> &I)
{
    const Index order = byVoltage(V);
    if (order.empty() || V[order.front()] == V[order.back()])
        throw std::invalid_argument("all voltages are equal");
    const double Vscale =
        zeroCrossing(V, I, order, 0).value_or(std::max(std::fabs(V[order.front()]), std::fabs(V[order.back()])));
    const std::optional<LocalFit> line = shortCircuitLine(V, I, Vscale, order);
    if (!line)
        throw std::invalid_argument("all voltages are equal");
    return intercept(*line);
}

MeasuredFigures measuredFigures(const std::vector<double> &V, const std::vector<double> &I)
{
    const Index order = byVoltage(V);
    std::vector<double> P(V.size());
    for (std::size_t k = 0; k < V.size(); ++k)
        P[k] = V[k] * I[k];
    std::size_t top = 0; // in `order`
    for (std::size_t j = 1; j < order.size(); ++j)
        if (P[order[j]] > P[order[top]])
            top = j;
    if (order.empty() || !(P[order[top]] > 0))
        throw FiguresError("the curve delivers no power");
    if (top == 0 || top + 1 == order.size())
        throw FiguresError("the curve's largest power lies at its " + std::string(top == 0 ? "lowest" : "highest") +
                           " voltage: it does not reach its maximum "
                           "power point");

    // Pmax, Vmp, Imp: the points down to 90 % of the largest power on either side, 6 at least.
    std::size_t first = top, last = top;
    while (first > 0 && P[order[first - 1]] >= powerWindow * P[order[top]])
        --first;
    while (last + 1 < order.size() && P[order[last + 1]] >= powerWindow * P[order[top]])
        ++last;
    while (last - first + 1 < fewestPowerPoints && (first > 0 || last + 1 < order.size())) {
        if (first > 0 && (top - first <= last - top || last + 1 == order.size()))
            --first;
        else
            ++last;
    }
    const Index around(order.begin() + static_cast<std::ptrdiff_t>(first),
                       order.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    const int degree = std::min<int>(powerDegree, static_cast<int>(around.size()) - 2);
    const std::optional<LocalFit> power = polynomialFit(V, P, around, V[order[top]], degree);
    if (!power)
        throw FiguresError("too few points around the largest power for its polynomial");
    const double tLow = (V[around.front()] - power->x0) / power->h, tHigh = (V[around.back()] - power->x0) / power->h;
    int best = 0;
    for (int k = 1; k <= powerScanSteps; ++k)
        if (power->at(tLow + (tHigh - tLow) * k / powerScanSteps) >
            power->at(tLow + (tHigh - tLow) * best / powerScanSteps))
            best = k;
    if (best == 0 || best == powerScanSteps)
        throw FiguresError("the polynomial through the points around the largest power has no maximum among them");
    const double step = (tHigh - tLow) / powerScanSteps;
    const double tBest = tLow + step * best;
    const double t =
        boost::math::tools::brent_find_minima([&](double x) { return -power->at(x); }, tBest - step, tBest + step, 52)
            .first;
    Eigen::VectorXd gP(power->c.size()), gt(power->c.size());
    double second = 0;
    for (Eigen::Index k = 0; k < power->c.size(); ++k) {
        gP[k] = std::pow(t, static_cast<double>(k));
        if (k >= 2)
            second += static_cast<double>(k * (k - 1)) * power->c[k] * std::pow(t, static_cast<double>(k - 2));
    }
    for (Eigen::Index k = 0; k < power->c.size(); ++k)
        gt[k] = k == 0 || second == 0 ? 0 : -static_cast<double>(k) * std::pow(t, static_cast<double>(k - 1)) / second;
    MeasuredFigures f;
    const double Pmax = power->at(t), Vmp = power->x0 + power->h * t;
    f.Pmax = {Pmax, power->uncertainty(gP), around.size()};
    f.Vmp = {Vmp, power->h * power->uncertainty(gt), around.size()};
    f.Imp = {Pmax / Vmp, power->uncertainty(gP / Vmp - (Pmax * power->h / (Vmp * Vmp)) * gt), around.size()};

    // Voc and Roc: V against I through the points near 0 A beyond the largest power.
    const std::optional<double> crossing = zeroCrossing(V, I, order, top);
    const Index upToTop(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(top) + 1);
    const Index beyondTop(order.begin() + static_cast<std::ptrdiff_t>(top), order.end());
    const std::optional<LocalFit> isc =
        shortCircuitLine(V, I, crossing.value_or(Vmp), upToTop.size() >= fewestLinePoints ? upToTop : order);
    if (!isc)
        throw FiguresError("too few distinct voltages near 0 V for Isc");
    f.Isc = intercept(*isc);
    f.Rsc = slopeResistance(*isc, true);
    if (crossing) {
        const Index candidates = beyondTop.size() >= fewestLinePoints ? beyondTop : order;
        const Index use = nearest(I, 0, openCircuitWindow * f.Isc.value, candidates, fewestOpenCircuitPoints);
        const std::optional<LocalFit> voc =
            polynomialFit(I, V, use, 0, std::min(openCircuitDegree, static_cast<int>(use.size()) - 2));
        if (voc) {
            f.Voc = intercept(*voc);
            f.Roc = slopeResistance(*voc, false);
            const double product = f.Voc->value * f.Isc.value;
            const double relative = std::hypot(f.Pmax.uncertainty / Pmax, f.Voc->uncertainty / f.Voc->value,
                                               f.Isc.uncertainty / f.Isc.value);
            if (product > 0)
                f.FF = MeasuredFigure{Pmax / product, Pmax / product * relative,
                                      f.Pmax.points + f.Voc->points + f.Isc.points};
        }
    }
    return f;
}

} // namespace fit
