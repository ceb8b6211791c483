#pragma once
// Fitting the one- or two-diode model to a measured curve: least squares on the currents, the
// model current at each measured voltage from the exact solver, every point of equal weight
// (a dark curve: on the logarithms of the currents, see residualform.h). The fit starts from
// several cells estimated from the curve itself and keeps the best optimum; a large curve is
// searched on a sample first and finished on every point.

#include "fit/curvereader.h"
#include "fit/parameterset.h"
#include "model/cellparameters.h"
#include "model/device.h"
#include "model/exactcell.h"

#include <array>
#include <cstddef>
#include <optional>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fit {

/// What the fit is given besides the curve.
struct FitOptions {
    double S = 1;                        ///< cell area, cm^2
    double T = 300;                      ///< cell temperature, K
    int cells = 1;                       ///< identical cells in series the curve was measured on; the fit is the cell's
    HeldValues held;                     ///< parameters held at a value instead of fitted
    DiodeModel diodes = DiodeModel::One; ///< the model fitted
    bool dark = false;                   ///< a dark curve: Jph held at 0, the currents compared as logarithms
    /// Ranges free parameters are kept in; in the two-diode model n and n2 lie within [1, 2]
    /// unless given here.
    Bounds bounds;
    /// Called on the fitting thread now and then with the share of the work done (0 to 1);
    /// returning false cancels the fit.
    std::function<bool(double)> progress;
};

/// A fit ended by its progress callback.
class FitCancelled : public std::runtime_error {
public:
    FitCancelled();
};

/// A fit that did not converge to a cell: a series resistance beyond maximumResistance or an
/// RMSE that is not a finite number; also the fitted cell's figures when they are not finite
/// numbers (checkFigures).
class FitFailed : public std::runtime_error {
public:
    /// `parameter`: the fitted index (fit/parameterset.h) that went beyond a cell's, if one did.
    explicit FitFailed(const std::string &message, std::optional<std::size_t> parameter = std::nullopt)
        : std::runtime_error(message)
        , parameter(parameter)
    {
    }
    std::optional<std::size_t> parameter;
};

/// The largest series resistance a fitted cell may have, ohm.
inline constexpr double maximumResistance = 1e12;
/// The largest ideality factor of a cell (per cell); a fit beyond it is warned of.
inline constexpr double maximumIdeality = 10;

/// The outcome of a fit.
struct FitResult {
    model::CellParameters cell;      ///< fitted parameters, with S and T as given
    model::SecondDiode second{0, 2}; ///< fitted Jo2 and n2 (Jo2 = 0 in the one-diode model); n <= n2
    /// By fitted index: 0 when held or not in the model fitted, infinite when undetermined.
    std::array<double, twoDiodeCount> standardError{};
    std::array<bool, twoDiodeCount> held{}; ///< by fitted index
    double rmse = 0;                        ///< root mean square of the current residuals, A
    double maxResidual = 0;                 ///< largest |I_fit - I|, A
    std::size_t points = 0;
    bool converged = false;              ///< whether the solver met its tolerances
    bool crossesZero = false;            ///< whether the measured current changes sign (else Voc is extrapolated)
    std::vector<std::string> warnings;   ///< each a sentence without its full stop
    DiodeModel diodes = DiodeModel::One; ///< the model fitted
    bool dark = false;                   ///< whether a dark curve was fitted
    double logRmse = 0; ///< a dark fit's root mean square of ln|I_fit| - ln|I| (where |I| is above the floor)
    /// J^T J, J the Jacobian of the residuals by the logarithms of the parameters that moved, by
    /// fitted index (0 in the rows and columns of the others): with `variance`, the residuals'
    /// s^2, the covariance of those logarithms is s^2 (J^T J)^-1 (covariance.h).
    std::array<std::array<double, twoDiodeCount>, twoDiodeCount> normal{};
    double variance = 0;
};

/// The n and n2 bounds of the two-diode model unless a fit is given others.
inline constexpr Bound idealityBound{1, 2};

/// Fits the free parameters of one cell (one diode or two) to the curve (currents in the
/// model's sign, as readCurve gives them) of `cells` such cells in series. Throws
/// model::DomainError for a held value, S, T or the cell count outside the model's domain,
/// std::invalid_argument for fewer than minimumPoints points or a bound that is not a range
/// of positive values, FitFailed, and FitCancelled.
FitResult fitCurve(const MeasuredCurve &curve, const FitOptions &options);

/// Throws FitFailed when any of the figures of a fitted cell is not a finite number.
void checkFigures(const model::ExactFigures &figures);

/// Whether a measured curve (currents in the model's sign) was taken in the dark: no point
/// delivers power beyond noise.
bool isDarkCurve(const MeasuredCurve &curve);

/// The note on the fit of a curve that delivers no power, fitted as a dark curve though not
/// asked to be.
inline constexpr const char *darkCurveNote = "the curve delivers no power: it was fitted as a dark curve";

} // namespace fit
