#pragma once
// How a fit compares a model current with a measured one. A lit curve: their difference over a
// current scale, every point of equal weight. A dark curve spans many decades, so there the
// logarithms are compared, ln|I_model| - ln|I|, and a decade at 1 µA counts as much as one at
// 1 A; the residual is asinh(I / 2c) - asinh(I_measured / 2c), which is that difference of
// logarithms wherever |I| is well above the floor c and turns into a plain difference of
// currents below it, so that points near 0 A (and currents of either sign) take part smoothly.

#include <cmath>

namespace fit {

/// The share of a dark curve's largest |I| below which its logarithmic comparison turns into a
/// plain difference of currents: nine decades below it, well under any meter's floor.
inline constexpr double darkFloor = 1e-9;

/// How a fit's residuals compare a model current with a measured one.
struct ResidualForm {
    bool logarithmic = false; ///< a dark curve's logarithmic comparison
    double scale = 1;         ///< the current scale (lit) or the floor c (dark), A

    /// The residual of model current I against the measured one.
    double residual(double I, double measured) const
    {
        return logarithmic ? std::asinh(I / (2 * scale)) - std::asinh(measured / (2 * scale)) : (I - measured) / scale;
    }
    /// The residual's derivative by the model current at I (1 / scale for a lit curve).
    double slope(double I) const
    {
        if (!logarithmic)
            return 1 / scale;
        const double u = I / (2 * scale);
        return 1 / (2 * scale * std::sqrt(1 + u * u));
    }
    /// The residual's derivative by a parameter from the current's, dI/dp, where `slope` is slope(I).
    double derivative(double dI, double slope) const { return logarithmic ? dI * slope : dI / scale; }

    /// The form of a lit curve whose largest |I| is largest (a curve all at 0 A counts as 1 A).
    static ResidualForm lit(double largest) { return {false, largest > 0 ? largest : 1}; }

    /// The form of a dark curve whose largest |I| is largest (a curve all at 0 A counts as 1 A).
    static ResidualForm dark(double largest) { return {true, darkFloor * (largest > 0 ? largest : 1)}; }
};

} // namespace fit
