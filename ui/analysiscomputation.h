#pragma once
// What the analysis window shows for one cell, computed without widgets: the exact curve over
// the command line's default range with its figures, the grid search's points and figures, and
// the residuals of a measured curve, the measured curve moved to the conditions shown and a
// fit moved to the reference conditions, each error worded by ui/windowmessage.h. The window's
// handlers only hand these on to the plots.

#include "fit/curvereader.h"
#include "fit/iec60891.h"
#include "model/cellparameters.h"
#include "model/conditions.h"
#include "model/exactcell.h"
#include "plot/fitplot.h"

#include <optional>
#include <string>
#include <vector>

namespace fit {
struct FitResult;
}

namespace analysis {

/// The conditions the window shows (G, Tcell, cells): the first of model::conditionFields.
inline constexpr std::size_t operatingConditionCount = 3;

/// The exact solution of one cell; with an error (a parameter outside the solver's domain)
/// there is no curve and no figures.
struct ExactView {
    std::vector<model::CurvePoint> curve; ///< the default range of `mirelka-cli --exact --points`
    std::optional<model::ExactFigures> figures;
    std::string error;
};

/// The grid search of one cell: its converged points (model sign) and, when it finished, its figures.
struct GridSearchView {
    std::vector<model::CurvePoint> points;
    std::optional<model::CurveFigures> figures;
    std::string error;
};

/// Solves a device exactly over the default curve range, as `mirelka-cli --exact` does.
ExactView solveExact(const model::DeviceParameters &device);

/// Runs the grid search's sweep and search of a cell.
GridSearchView runGridSearch(const model::CellParameters &cell);

/// The standard uncertainties of the shown device's figures (fit/figureerrors.h) while its cell
/// is the fit's; none once a parameter differs, for a dark cell, or where it has no solution.
std::optional<model::ExactFigures> fittedFigureErrors(const fit::FitResult &fit, const model::DeviceParameters &shown);

/// The measured points with the device's current at each voltage; empty when it has no solution.
std::vector<plot::FitPoint> residualPoints(const fit::MeasuredCurve &measured, const model::DeviceParameters &device);

/// The IEC 61853-1 matrix of a device (as `mirelka-cli matrix`); an error in place of it.
struct MatrixView {
    std::optional<model::ConditionsMatrix> matrix;
    std::string error;
};

/// Solves the device at the 28 conditions.
MatrixView solveMatrix(const model::DeviceParameters &device);

/// The conditions a measured curve was taken at, where known.
struct CurveConditions {
    std::optional<double> G;     ///< W/m^2
    std::optional<double> Tcell; ///< K
    /// Whether either is known.
    bool known() const { return G || Tcell; }
};

/// The conditions a curve was taken at: those known, the device's operating conditions for the others.
fit::Conditions takenConditions(const CurveConditions &taken, const model::DeviceParameters &device);

/// The device at the conditions a curve was taken at (takenConditions): the device its points
/// are compared with.
model::DeviceParameters deviceAtTaken(const CurveConditions &taken, const model::DeviceParameters &device);

/// A measured curve as it is shown against a device.
struct ShownCurve {
    fit::MeasuredCurve curve;          ///< currents in the model's sign
    bool translated = false;           ///< whether it was moved to the device's conditions
    std::vector<std::string> warnings; ///< the translation's, each a sentence without its full stop
};

/// The measured curve moved from the conditions it was taken at to the device's by procedure 4
/// of IEC 60891 (α: the device's alpha times Isc, A/K; Rs: its Rs times its cells; its cells;
/// ε: model::bandGapVoltage of its temperature model and n), or as it is when they are the
/// same. Isc is 0 for a dark curve, whose current has no photocurrent to move with the
/// temperature. Throws fit::TranslationError for conditions that cannot be.
ShownCurve curveAtDevice(const fit::MeasuredCurve &measured, const CurveConditions &taken,
                         const model::DeviceParameters &device, double Isc);

/// A fit of a curve taken at G (its cell at the curve's temperature) moved to the reference
/// conditions, 1000 W/m^2 and T: the cell, its second diode and the standard errors (each
/// parameter moves by a constant factor). Throws model::DomainError as model::referenceCell does.
fit::FitResult fitAtReference(const fit::FitResult &result, double G, double T, const model::TemperatureModel &model);

/// The root mean square of measured minus model current, A.
double rootMeanSquare(const std::vector<plot::FitPoint> &points);

} // namespace analysis
