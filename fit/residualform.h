#pragma once
// How a fit compares a model current with a measured one. A lit curve: their difference over a
// current scale, every point of equal weight. A dark curve spans many decades, so there the
// logarithms are compared, ln|I_model| - ln|I|, and a decade at 1 µA counts as much as one at
// 1 A; the residual is asinh(I / 2c) - asinh(I_measured / 2c), which is that difference of
// logarithms wherever |I| is well above the floor c and turns into a plain difference of
// currents below it, so that points near 0 A (and currents of either sign) take part smoothly.

#include <cmath>

namespace fit {

/// The map of currents into the space a fit's residuals are differences in.
struct ResidualForm {
    bool logarithmic = false; ///< a dark curve's logarithmic comparison
    double scale = 1;         ///< the current scale (lit) or the floor c (dark), A

    /// The current mapped.
    double of(double I) const { return logarithmic ? std::asinh(I / (2 * scale)) : I / scale; }
    /// d(of)/dI there.
    double slope(double I) const
    {
        if (!logarithmic)
            return 1 / scale;
        const double u = I / (2 * scale);
        return 1 / (2 * scale * std::sqrt(1 + u * u));
    }
};

} // namespace fit
