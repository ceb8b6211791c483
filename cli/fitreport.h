#pragma once
// What `mirelka-cli fit` prints: the fitted parameters with their standard errors, the fit's
// RMSE, the current sign the file was read in, and the figures of the fitted cell.

#include "fit/curvefit.h"
#include "fit/curvereader.h"
#include "model/conditions.h"
#include "model/exactcell.h"
#include "model/twodiodecell.h"

#include <string>
#include <vector>

namespace cli {

/// One fit and what the report says about it.
struct FitReport {
    const fit::FitResult &result;
    const fit::MeasuredCurve &curve;
    const model::ExactFigures &figures; ///< of the fitted cell, or of the module of --cells cells
    const std::vector<std::string> &warnings; ///< the fit's and the figures'
    int cells = 1;                            ///< cells in series the curve was measured on
};

/// The fit's warnings followed by those about the fitted cell's figures (figureWarnings).
std::vector<std::string> fitWarnings(const fit::FitResult &result, const model::ExactFigures &figures, int cells = 1);

/// The text report: "Jo    1.2174e-08  A/cm^2  ± 3.3e-10" … (Jo2 and n2 after n in a two-diode
/// fit), "RMSE …", the sign, then the figures.
std::string fitText(const FitReport &report);

/// One JSON object: the parameters and their errors (null when held or undetermined), rmse,
/// max_residual, points, sign, figures and warnings; a two-diode fit adds Jo2, n2, their
/// errors and "model":"two-diode", a dark fit "dark":true and log_rmse.
std::string fitJson(const FitReport &report);

/// The rows "V,I,I_fit,residual" of points [first, last), currents in the file's sign.
std::string residualRows(const fit::MeasuredCurve &curve, const model::ExactDevice &device, std::size_t first,
                         std::size_t last);

} // namespace cli
