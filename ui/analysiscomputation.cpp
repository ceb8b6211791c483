/*
 * Turns model and fit results for one device into plain values, with no widgets and no state kept
 * between calls. The exact solution, the grid search and the matrix catch std::exception and
 * report it as text in their view; the residuals and the figure errors answer a failure with an
 * empty result instead. Moving a curve or a fit to other conditions has no such catch, so its
 * caller must handle the exception. Unknown measuring conditions are filled in at one place, which
 * both the comparison device and the curve translation use, so the two agree.
 */
#include "ui/analysiscomputation.h"

#include "fit/curvefit.h"
#include "fit/curvereader.h"
#include "fit/figureerrors.h"
#include "model/parametertable.h"
#include "model/characteristicrun.h"
#include "ui/windowmessage.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace analysis {

ExactView solveExact(const model::DeviceParameters &device)
{
    ExactView view;
    try {
        const model::ExactDevice exact(device);
        const model::ExactFigures figures = exact.figures();
        const model::CurveRange range = model::defaultCurveRange(figures.Voc);
        view.curve = exact.curve(range.from, range.step, 0, range.count);
        view.figures = figures;
    } catch (const std::exception &error) {
        // A throw can come after part of the view was filled; the reset keeps an error from
        // appearing beside a curve or figures.
        view = {};
        view.error = windowMessage(error).toStdString();
    }
    return view;
}

GridSearchView runGridSearch(const model::CellParameters &cell)
{
    GridSearchView view;
    model::RunHooks hooks;
    // The hook writes straight into the view, so points that arrived before a failure stay in it
    // next to the error text. The view must outlive the run, as the hook holds a reference to it.
    hooks.plot = [&view](const model::SweepPoint &point) { view.points.push_back({point.V, point.I}); };
    try {
        view.figures = model::runCharacteristic(cell, hooks).figures;
    } catch (const std::exception &error) {
        view.error = windowMessage(error).toStdString();
    }
    return view;
}

std::vector<plot::FitPoint> residualPoints(const fit::MeasuredCurve &measured, const model::DeviceParameters &device)
{
    std::vector<plot::FitPoint> points;
    try {
        const model::ExactDevice exact(device);
        // Cells in series carry the same current, each at its share of the voltage.
        const double cells = device.conditions.cells;
        points.reserve(measured.V.size());
        // With 60 cells, a measured 36 V is looked up at 0.6 V on the single cell.
        for (std::size_t i = 0; i < measured.V.size(); ++i)
            points.push_back({measured.V[i], measured.I[i], exact.cell().current(measured.V[i] / cells)});
    } catch (const std::exception &) {
        // Drops the points already added, so a caller gets the whole curve or nothing.
        points.clear();
    }
    return points;
}

MatrixView solveMatrix(const model::DeviceParameters &device)
{
    MatrixView view;
    try {
        view.matrix = model::conditionsMatrix(device);
    } catch (const std::exception &error) {
        view.error = windowMessage(error).toStdString();
    }
    return view;
}

std::optional<model::ExactFigures> fittedFigureErrors(const fit::FitResult &fit, const model::DeviceParameters &shown)
{
    // The boxes hold the fitted values as far as their digits go.
    const auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b)); };
    // The tolerance is relative, so 0 matches only 0, and a NaN matches nothing. The operating
    // conditions in shown.conditions are not compared: changing G there keeps the errors, worked
    // out for the new conditions.
    for (const model::ParameterField &field : model::parameterFields)
        if (!same(shown.cell.*field.value, fit.cell.*field.value))
            return std::nullopt;
    // Without a second diode its n2 means nothing.
    const bool second = fit.second.Jo2 != 0;
    if (!same(shown.second.Jo2, fit.second.Jo2) || (second && !same(shown.second.n2, fit.second.n2)))
        return std::nullopt;
    try {
        return fit::figureErrors(fit, shown);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

fit::Conditions takenConditions(const CurveConditions &taken, const model::DeviceParameters &device)
{
    // Each condition falls back on its own: a curve with a known G of 800 and no temperature gets
    // 800 and the device's cell temperature.
    return {taken.G.value_or(device.conditions.G), taken.Tcell.value_or(model::cellTemperature(device))};
}

model::DeviceParameters deviceAtTaken(const CurveConditions &taken, const model::DeviceParameters &device)
{
    const fit::Conditions conditions = takenConditions(taken, device);
    model::DeviceParameters atTaken = device;
    atTaken.conditions.G = conditions.G;
    atTaken.conditions.Tcell = conditions.T;
    return atTaken;
}

ShownCurve curveAtDevice(const fit::MeasuredCurve &measured, const CurveConditions &taken,
                         const model::DeviceParameters &device, double Isc)
{
    fit::TranslationRequest request;
    request.procedure = fit::Procedure::Four;
    request.from = takenConditions(taken, device);
    request.to = {device.conditions.G, model::cellTemperature(device)};
    // Compared exactly, since an unknown condition was copied from the device and so is equal to
    // it. A curve with nothing known therefore comes back untouched.
    if (request.from.G == request.to.G && request.from.T == request.to.T)
        return {measured, false, {}};
    const double cells = device.conditions.cells;
    // The device's alpha is relative, the translation's absolute: 0.0005 per K at an Isc of 8 A
    // gives 0.004 A/K.
    request.coefficients.alpha = device.temperature.alpha * Isc;
    request.coefficients.Rs = device.cell.Rs * cells;
    request.coefficients.cells = cells;
    // The band gap voltage the device's own temperature model gives its Voc, for its own n.
    request.coefficients.epsilon =
        model::bandGapVoltage(device.cell.n, device.cell.T, request.from.T, device.temperature);
    const fit::TranslatedCurve moved = fit::translateCurve(measured, request);
    // Starts from a copy so that the sign and the other fields of the measurement survive; only
    // the voltages and currents are replaced.
    ShownCurve shown{measured, true, {}};
    shown.curve.V = moved.V;
    shown.curve.I = moved.I;
    shown.warnings = moved.warnings;
    // The translation gives the current in the file's sign.
    if (measured.sign == fit::CurrentSign::Generated)
        for (double &I : shown.curve.I)
            I = -I;
    return shown;
}

fit::FitResult fitAtReference(const fit::FitResult &result, double G, double T, const model::TemperatureModel &model)
{
    const model::DeviceParameters reference = model::referenceCell(result.cell, G, T, model, result.second);
    fit::FitResult moved = result;
    moved.cell = reference.cell;
    moved.second = reference.second;
    // Keeps the relative error: 0.02 on a value of 4 that moves to 5 becomes 0.025. A value of 0
    // has no ratio, so its error stays as it is.
    const auto scale = [](double error, double from, double to) { return from != 0 ? error * (to / from) : error; };
    // The old values must come from result, because moved already holds the reference ones; k has
    // to mean the same parameter in standardError and in fittedValue.
    for (std::size_t k = 0; k < fit::twoDiodeCount; ++k)
        moved.standardError[k] = scale(result.standardError[k], fit::fittedValue(result.cell, result.second, k),
                                       fit::fittedValue(moved.cell, moved.second, k));
    return moved;
}

double rootMeanSquare(const std::vector<plot::FitPoint> &points)
{
    // Avoids 0/0, which would give NaN; a 0 can thus also mean that there were no points.
    if (points.empty())
        return 0;
    double sum = 0;
    // Differences of 0.03 and -0.04 A sum to 0.0025, giving about 0.035 A over two points.
    for (const plot::FitPoint &point : points)
        sum += (point.I - point.Ifit) * (point.I - point.Ifit);
    return std::sqrt(sum / double(points.size()));
}

} // namespace analysis
