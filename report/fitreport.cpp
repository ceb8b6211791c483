/*
 * Prints a curve fit as text or JSON and lists its residuals as CSV rows. fitText and fitJson read
 * the same FitReport and branch on the same points: one diode or two, a dark fit or not, and a fit
 * across conditions (report.conditions set) or a plain one. Parameters are addressed by one index
 * k into names, values, held flags and standard errors, so those must stay in the same order.
 * Currents are held in the model's sign and turned back to the file's by inFileSign when residuals
 * are listed.
 */
#include "report/fitreport.h"

#include "report/figurestext.h"
#include "model/cellmodel.h"
#include "platform/numbertext.h"

#include <cmath>
#include <vector>

namespace report {

namespace {

std::string signText(const fit::MeasuredCurve &curve)
{
    return std::string(fit::currentSignName(curve.sign)) +
           (curve.signForced ? " (as given)" : " (told by its trend against the voltage)");
}

// "G 1000 W/m^2, T 298.15 K" as far as the file gives them.
std::string conditionsText(const fit::MeasuredCurve &curve)
{
    std::string text;
    // Either condition may be missing: a temperature alone gives T 298.15 K without the comma,
    // neither gives an empty string.
    if (curve.irradiance)
        text += "G " + fp::shortestText(*curve.irradiance) + " W/m^2";
    if (curve.temperature)
        text += (text.empty() ? "T " : ", T ") + fp::shortestText(*curve.temperature) + " K";
    return text;
}

// "G 1000 W/m^2, T 298.15 K" of a fit's conditions; `cell` names the temperature Tcell.
std::string conditionsText(double G, double T, bool cell = false)
{
    return "G " + fp::shortestText(G) + " W/m^2, " + (cell ? "Tcell " : "T ") + fp::shortestText(T) + " K";
}

// Whether every curve was read in the same sign, told the same way.
bool oneSign(const ConditionsReport &c)
{
    // front() is reached only inside the loop, so an empty list does not touch it and counts as
    // one sign.
    for (const ConditionsCurveReport &curve : c.curves)
        if (curve.sign != c.curves.front().sign || curve.signForced != c.curves.front().signForced)
            return false;
    return true;
}

std::string conditionsLines(const FitReport &report)
{
    const ConditionsReport &c = *report.conditions;
    // With one common sign, the first curve speaks for the rest on a single line. A difference in
    // how the sign was told is enough to split it, and then the curve lines below carry the signs.
    const bool same = oneSign(c);
    std::string text = padded("sign", 6) + (same ? signText(report.curve) : std::string("each curve's, below")) + "\n";
    // report.curve is just the first curve, so its file conditions are shown when it is the sole
    // one.
    if (c.curves.size() == 1 && (report.curve.irradiance || report.curve.temperature))
        text += "measured conditions: " + conditionsText(report.curve) + " (as the file says)\n";
    text += "reference " + conditionsText(model::cell::referenceIrradiance, c.T) + " (the parameters and the figures)\n";
    text += "temperature model: Eg " + fp::shortestText(c.temperature.Eg) + " eV, dEgdT " +
            fp::shortestText(c.temperature.dEgdT) + " 1/K, alpha " + fp::shortestText(c.temperature.alpha) + " 1/K\n";
    for (const ConditionsCurveReport &curve : c.curves) {
        text += "curve " + curve.file + ": " + conditionsText(curve.G, curve.Tcell, true) + ", RMSE " +
                tenDigits(curve.share.rmse) + " A (" + std::to_string(curve.share.points) + " points)";
        if (!same)
            text += ", sign " + std::string(fit::currentSignName(curve.sign));
        text += '\n';
    }
    return text;
}

// The model's current in the sign the file gives it.
double inFileSign(const fit::MeasuredCurve &curve, double I)
{
    return curve.sign == fit::CurrentSign::Generated ? -I : I;
}

} // namespace

std::string fitText(const FitReport &report)
{
    const fit::FitResult &r = report.result;
    std::string text;
    // held takes precedence over error: a held parameter shows (held) and its error is not looked
    // at.
    const auto line = [&](const char *name, double value, const char *unit, bool held, double error) {
        const std::string uncertainty = held ? "(held)" : uncertaintyText(error);
        text += padded(name, 6) + padded(tenDigits(value), 18) + padded(unit, 8) + uncertainty + '\n';
    };
    for (std::size_t k = 0; k < fit::countOf(r.diodes); ++k)
        line(fit::fittedName(k), fit::fittedValue(r.cell, r.second, k), fit::fittedUnit(k), r.held[k],
             r.standardError[k]);
    text += padded("RMSE", 6) + padded(tenDigits(r.rmse), 18) + padded("A", 8) + "(" + std::to_string(r.points) +
            " points, largest residual " + threeDigits(r.maxResidual) + " A)\n";
    // A dark fit has a second measure, the RMS error of the logarithm of the current; its empty
    // unit is padded to keep the column.
    if (r.dark)
        text += padded("lnRMS", 6) + padded(tenDigits(r.logRmse), 18) + padded("", 8) + "(of ln|I_fit| - ln|I|)\n";
    if (report.conditions) {
        text += conditionsLines(report);
    } else {
        text += padded("sign", 6) + signText(report.curve) + "\n";
        if (report.curve.irradiance || report.curve.temperature) {
            text += "measured conditions: " + conditionsText(report.curve) + "\n";
            text += "fitted at " + conditionsText(model::cell::referenceIrradiance, report.T) +
                    " (--T); --G and --Tcell fit at other conditions\n";
        }
    }
    if (report.cells > 1)
        text += padded("cells", 6) + std::to_string(report.cells) +
                " in series: the parameters are one cell's, the figures the module's\n";
    text += '\n';
    return text + exactFiguresText(report.figures, report.figureErrors);
}

std::vector<std::string> fitWarnings(const fit::FitResult &result, const model::ExactFigures &figures, int cells)
{
    std::vector<std::string> warnings = result.warnings;
    for (std::string &warning : figureWarnings(figures, cells))
        warnings.push_back(std::move(warning));
    return warnings;
}

Json fitJson(const FitReport &report)
{
    const fit::FitResult &r = report.result;
    Json json = Json::object();
    // Filled by both calls of parameters, so it goes into json after them.
    Json held = Json::array();
    // The one-diode model's values, then their errors; the second diode's likewise after them.
    const auto parameters = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k)
            json[fit::fittedName(k)] = jsonNumber(fit::fittedValue(r.cell, r.second, k));
        // null marks a held parameter as having no estimated error; its name also goes into held.
        for (std::size_t k = from; k < to; ++k)
            json[std::string(fit::fittedName(k)) + "_err"] = r.held[k] ? Json(nullptr) : jsonNumber(r.standardError[k]);
        for (std::size_t k = from; k < to; ++k)
            if (r.held[k])
                held.push_back(fit::fittedName(k));
    };
    parameters(0, fit::oneDiodeCount);
    if (r.diodes == fit::DiodeModel::Two) {
        parameters(fit::oneDiodeCount, fit::twoDiodeCount);
        json["model"] = "two-diode";
    }
    if (r.dark) {
        json["dark"] = true;
        json["log_rmse"] = jsonNumber(r.logRmse);
    }
    json["held"] = held;
    json["rmse"] = jsonNumber(r.rmse);
    json["max_residual"] = jsonNumber(r.maxResidual);
    json["points"] = r.points;
    const ConditionsReport *c = report.conditions;
    // One value can stand for the whole fit when it is a plain one or the curves agree in
    // oneSign's strict sense; otherwise null sends the reader to the signs in curves.
    json["sign"] = !c || oneSign(*c) ? Json(fit::currentSignName(report.curve.sign)) : Json(nullptr);
    json["converged"] = r.converged;
    if (c) {
        json["reference"] = {{"G", jsonNumber(model::cell::referenceIrradiance)}, {"T", jsonNumber(c->T)}};
        json["temperature"] = {{"Eg", jsonNumber(c->temperature.Eg)},
                               {"dEgdT", jsonNumber(c->temperature.dEgdT)},
                               {"alpha", jsonNumber(c->temperature.alpha)}};
        Json curves = Json::array();
        for (const ConditionsCurveReport &curve : c->curves)
            curves.push_back({{"file", curve.file},
                              {"G", jsonNumber(curve.G)},
                              {"T", jsonNumber(curve.Tcell)},
                              {"rmse", jsonNumber(curve.share.rmse)},
                              {"max_residual", jsonNumber(curve.share.maxResidual)},
                              {"points", curve.share.points},
                              {"sign", fit::currentSignName(curve.sign)}});
        json["curves"] = curves;
    } else {
        // A plain fit reports what the file says of its conditions, with null for what it leaves
        // out.
        json["measured"] = {{"G", report.curve.irradiance ? jsonNumber(*report.curve.irradiance) : Json(nullptr)},
                            {"T", report.curve.temperature ? jsonNumber(*report.curve.temperature) : Json(nullptr)}};
    }
    if (report.cells > 1)
        json["cells"] = report.cells;
    json["figures"] = exactFiguresJson(report.figures);
    // The key stays present, as null, when there are no uncertainties.
    json["figures_err"] = report.figureErrors ? figureErrorsJson(*report.figureErrors) : Json(nullptr);
    json["warnings"] = report.warnings;
    return json;
}

// Indexes are used as given: last must not exceed the number of points, and first equal to last
// gives an empty string. Adjoining ranges can be written one after the other to make up the whole
// list.
std::string residualRows(const fit::MeasuredCurve &curve, const model::ExactDevice &device, std::size_t first,
                         std::size_t last)
{
    std::string rows;
    for (std::size_t k = first; k < last; ++k) {
        const double I = inFileSign(curve, curve.I[k]);
        const double fitted = inFileSign(curve, device.current(curve.V[k]));
        // The residual is taken after both currents are in the file's sign. For a Generated curve
        // with I -0.030 and a model current of -0.031, the row shows 0.03, 0.031 and a residual of
        // about 0.001.
        rows += fp::shortestText(curve.V[k]) + ',' + fp::shortestText(I) + ',' + fp::shortestText(fitted) + ',' +
                fp::shortestText(fitted - I) + '\n';
    }
    return rows;
}

} // namespace report
