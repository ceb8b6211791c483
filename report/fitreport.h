#pragma once
// What `mirelka-cli fit` prints: the fitted parameters with their standard errors, the fit's
// RMSE, the current sign the file was read in, and the figures of the fitted cell.

#include "fit/conditionsfit.h"
#include "fit/curvefit.h"
#include "fit/curvereader.h"
#include "model/conditions.h"
#include "model/exactcell.h"
#include "model/twodiodecell.h"
#include "report/jsontext.h"

#include <string>
#include <vector>

namespace report {

/// One curve of a fit across conditions as the report lists it.
struct ConditionsCurveReport {
    std::string file;                                    ///< as the manifest or the command line names it
    double G = 0;                                        ///< W/m²
    double Tcell = 0;                                    ///< K
    fit::CurveShare share;                               ///< its RMSE and points
    fit::CurrentSign sign = fit::CurrentSign::Generated; ///< the sign its file was read in
    bool signForced = false;
};

/// What a fit across conditions adds: the reference conditions, the temperature model, the curves.
struct ConditionsReport {
    double T = 0; ///< the reference temperature, K (at 1000 W/m²)
    model::TemperatureModel temperature;
    std::vector<ConditionsCurveReport> curves;
};

/// One fit and what the report says about it.
struct FitReport {
    const fit::FitResult &result;
    const fit::MeasuredCurve &curve;
    const model::ExactFigures &figures;       ///< of the fitted cell, or of the module of --cells cells
    const std::vector<std::string> &warnings; ///< the fit's and the figures'
    int cells = 1;                            ///< cells in series the curve was measured on
    /// A fit across conditions (curve is then its first curve); none: the fit at T and 1000 W/m².
    const ConditionsReport *conditions = nullptr;
    double T = 0; ///< the temperature of a plain fit, K (named when the file gives conditions)
    /// The figures' standard uncertainties (fit/figureerrors.h); none for a dark fit.
    const model::ExactFigures *figureErrors = nullptr;
};

/// The fit's warnings followed by those about the fitted cell's figures (figureWarnings).
std::vector<std::string> fitWarnings(const fit::FitResult &result, const model::ExactFigures &figures, int cells = 1);

/// The text report: "Jo    1.2174e-08  A/cm^2  ± 3.3e-10" … (Jo2 and n2 after n in a two-diode
/// fit), "RMSE …", the sign, the conditions (across conditions: the reference and a line per
/// curve), then the figures, each with its uncertainty.
std::string fitText(const FitReport &report);

/// One JSON object: the parameters and their errors (null when held or undetermined), rmse,
/// max_residual, points, sign, figures, figures_err (the figures' uncertainties, null for a
/// dark fit) and warnings; a two-diode fit adds Jo2, n2, their
/// errors and "model":"two-diode", a dark fit "dark":true and log_rmse; a fit across
/// conditions "reference", "temperature" and "curves" in place of "measured".
Json fitJson(const FitReport &report);

/// The rows "V,I,I_fit,residual" of points [first, last), currents in the file's sign.
std::string residualRows(const fit::MeasuredCurve &curve, const model::ExactDevice &device, std::size_t first,
                         std::size_t last);

} // namespace report
