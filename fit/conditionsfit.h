#pragma once
// Fitting one device to curves measured at several irradiances and cell temperatures: the five
// parameters of its cell at 1000 W/m² and the reference temperature T, each curve compared
// with the cell translated to that curve's conditions (model/conditions.h), all points of all
// curves of equal weight.

#include "fit/curvefit.h"
#include "fit/curvereader.h"
#include "model/device.h"

#include <cstddef>
#include <string>
#include <vector>

namespace fit {

/// One measured curve and the conditions it was measured at.
struct ConditionsCurve {
    MeasuredCurve curve; ///< currents in the model's sign, the device's (module's) voltages
    double G = 1000;     ///< irradiance, W/m²
    double Tcell = 300;  ///< cell temperature, K
    std::string name;    ///< how warnings name the curve (its file)
};

/// `device` at the conditions `curve` was measured at.
inline model::DeviceParameters atConditions(model::DeviceParameters device, const ConditionsCurve &curve)
{
    device.conditions.G = curve.G;
    device.conditions.Tcell = curve.Tcell;
    return device;
}

/// How well the fitted device meets one of the curves.
struct CurveShare {
    double rmse = 0;        ///< root mean square of its current residuals, A
    double maxResidual = 0; ///< largest |I_fit - I| among its points, A
    std::size_t points = 0;
    bool crossesZero = false; ///< whether its measured current changes sign
};

/// The outcome of a fit across conditions.
struct ConditionsFitResult {
    /// The cell at 1000 W/m² and options.T with its standard errors; rmse, maxResidual and
    /// points over all curves; a warning about one curve begins with its name.
    FitResult fit;
    std::vector<CurveShare> curves; ///< in the order given
};

/// Fits the free parameters of the reference cell (one diode, lit curves) of a device of
/// options.cells cells in series to every curve at once, each at its own conditions; options.T
/// is the reference temperature and options.held holds values of the reference cell.
/// Throws model::DomainError for S, T, a curve's conditions, the temperature model or a held
/// value outside the model's domain, std::invalid_argument for no curve, a curve of fewer than
/// minimumPoints points, the two-diode model, a dark fit or bounds, and FitCancelled.
ConditionsFitResult fitConditions(const std::vector<ConditionsCurve> &curves, const FitOptions &options,
                                  const model::TemperatureModel &temperature);

} // namespace fit
