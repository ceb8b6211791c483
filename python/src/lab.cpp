// The lab's own functions in its units (cm², A/cm², Ω, K): the exact figures and curve as
// `mirelka-cli --exact` gives them, the fit as `mirelka-cli fit --json` reports it, and one
// curve of a fleet as a CSV row. The reports are the command line's own texts; the package
// reads the JSON ones into dicts.

#include "python/src/bindings.h"
#include "python/src/blocks.h"
#include "python/src/interrupt.h"

#include "cli/exactrange.h"
#include "cli/figurestext.h"
#include "cli/fitreport.h"
#include "fit/conditionsfit.h"
#include "fit/curvefit.h"
#include "fit/fiteach.h"
#include "fit/figureerrors.h"
#include "fit/curvereader.h"
#include "model/conditions.h"
#include "model/conditiontable.h"
#include "model/exactcell.h"
#include "model/parametertable.h"
#include "model/twodiodecell.h"
#include "platform/numbertext.h"

#include <pybind11/stl.h>

#include <array>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace pybindings {

namespace {

using namespace py::literals;

using Value = std::optional<double>;

// The conditions as the command line's texts (shortest round-trip, so the same doubles), read
// and checked by the command line's reader.
struct Device {
    model::ConditionTexts texts;
    model::DeviceParameters parameters;
};

Device device(double S, double Jo, double Jph, double Rs, double Rsh, double n, double T,
              const std::array<Value, model::conditionFields.size()> &conditions)
{
    Device d;
    for (std::size_t i = 0; i < conditions.size(); ++i)
        if (conditions[i])
            d.texts[i] = fp::shortestText(*conditions[i]);
    d.parameters = model::readDevice({S, Jo, Jph, Rs, Rsh, n, T}, d.texts, '.');
    return d;
}

// The second diode as --Jo2 and --n2 give it: none without Jo2.
model::SecondDiode secondDiode(Value Jo2, Value n2)
{
    model::SecondDiode second;
    if (Jo2)
        second.Jo2 = *Jo2;
    if (n2)
        second.n2 = *n2;
    model::checkSecondDiode(second);
    return second;
}

std::string exactJson(double S, double Jo, double Jph, double Rs, double Rsh, double n, double T, Value G,
                      Value Tcell, Value cells, Value Eg, Value dEgdT, Value alpha, Value from, Value step, Value to,
                      Value Jo2, Value n2)
{
    py::gil_scoped_release release;
    Device d = device(S, Jo, Jph, Rs, Rsh, n, T, {G, Tcell, cells, Eg, dEgdT, alpha});
    d.parameters.second = secondDiode(Jo2, n2);
    const model::ExactDevice solved(d.parameters);
    const model::ExactFigures figures = solved.figures();
    const model::CurveRange range = cli::exactCurveRange(from, step, to, figures.Voc);
    cli::requireFiniteCurrents(solved, range);
    return cli::jsonText(cli::exactDeviceJson(d.parameters, solved.cell().parameters(), figures, range.count,
                                              model::anyConditionGiven(d.texts), Jo2.has_value()));
}

std::string matrixJson(double S, double Jo, double Jph, double Rs, double Rsh, double n, double T, Value cells, Value Eg,
                       Value dEgdT, Value alpha)
{
    py::gil_scoped_release release;
    const Device d = device(S, Jo, Jph, Rs, Rsh, n, T, {Value(), Value(), cells, Eg, dEgdT, alpha});
    return cli::jsonText(cli::matrixJson(model::conditionsMatrix(d.parameters)));
}

py::tuple curve(double S, double Jo, double Jph, double Rs, double Rsh, double n, double T, Value G, Value Tcell,
                Value cells, Value Eg, Value dEgdT, Value alpha, Value from, Value step, Value to)
{
    const model::ExactDevice solved(device(S, Jo, Jph, Rs, Rsh, n, T, {G, Tcell, cells, Eg, dEgdT, alpha}).parameters);
    const model::CurveRange range = cli::exactCurveRange(from, step, to, solved.figures().Voc);
    cli::requireFiniteCurrents(solved, range);
    py::array_t<double> V(static_cast<py::ssize_t>(range.count));
    py::array_t<double> I(static_cast<py::ssize_t>(range.count));
    double *v = V.mutable_data();
    double *i = I.mutable_data();
    {
        py::gil_scoped_release release;
        inBlocks(range.count, cli::curveSlice, [&](std::size_t first, std::size_t) {
            const std::vector<model::CurvePoint> points = cli::exactCurveSlice(solved, range, first);
            for (std::size_t k = 0; k < points.size(); ++k) {
                v[first + k] = points[k].V;
                i[first + k] = points[k].I;
            }
        });
    }
    return py::make_tuple(V, I);
}

// The fitted index of `name` in `what` (fix, bounds), refused when the model has no such parameter.
std::size_t fittedParameter(const char *what, const std::string &name, fit::DiodeModel diodes)
{
    const auto k = fit::fittedIndex(name);
    const bool two = diodes == fit::DiodeModel::Two;
    if (!k)
        throw std::invalid_argument(std::string(what) + ": '" + name + "' is not one of Jo, Jph, Rs, Rsh, n" +
                                    (two ? ", Jo2, n2" : ""));
    if (*k >= fit::oneDiodeCount && !two)
        throw std::invalid_argument(std::string(what) + ": " + name + " needs model='two-diode'");
    return *k;
}

fit::HeldValues heldValues(const std::map<std::string, double> &fix, fit::DiodeModel diodes)
{
    fit::HeldValues held;
    for (const auto &[name, value] : fix)
        held[fittedParameter("fix", name, diodes)] = value;
    return held;
}

fit::Bounds bounds(const std::map<std::string, std::pair<double, double>> &given, fit::DiodeModel diodes)
{
    fit::Bounds bounds;
    for (const auto &[name, range] : given)
        bounds[fittedParameter("bounds", name, diodes)] = fit::Bound{range.first, range.second};
    return bounds;
}

fit::DiodeModel diodeModel(const std::string &name)
{
    if (name != "one-diode" && name != "two-diode")
        throw std::invalid_argument("model must be 'one-diode' or 'two-diode'");
    return name == "two-diode" ? fit::DiodeModel::Two : fit::DiodeModel::One;
}

// The number of cells in series, checked as --cells is.
int cellsInSeries(double cells)
{
    const model::CellParameters d;
    std::array<Value, model::conditionFields.size()> conditions{};
    for (std::size_t k = 0; k < conditions.size(); ++k)
        if (std::string_view(model::conditionFields[k].name) == "cells")
            conditions[k] = cells;
    return device(d.S, d.Jo, d.Jph, d.Rs, d.Rsh, d.n, d.T, conditions).parameters.conditions.cells;
}

std::string fitJson(const Doubles &v, const Doubles &i, double S, double T, const std::map<std::string, double> &fix,
                    const std::optional<std::string> &sign, double cells, const std::string &model, bool dark,
                    const std::map<std::string, std::pair<double, double>> &bounded)
{
    const fit::MeasuredCurve measured = measuredCurve(v, i, sign);
    fit::FitOptions options;
    options.S = S;
    options.T = T;
    options.cells = cellsInSeries(cells);
    options.diodes = diodeModel(model);
    // A curve that delivers no power is fitted as a dark one, as the command line fits it.
    const bool takenAsDark = !dark && fit::isDarkCurve(measured);
    options.dark = dark || takenAsDark;
    options.held = heldValues(fix, options.diodes);
    options.bounds = bounds(bounded, options.diodes);
    Interruption interruption;
    options.progress = interruption.progress();
    py::gil_scoped_release release;
    fit::FitResult result = interruption.run([&] { return fit::fitCurve(measured, options); });
    if (takenAsDark)
        result.warnings.push_back(std::string(fit::darkCurveNote) + " (as dark=True fits it)");
    model::DeviceParameters fitted;
    fitted.cell = result.cell;
    fitted.second = result.second;
    fitted.conditions.cells = options.cells;
    const model::ExactFigures figures = model::ExactDevice(fitted).figures();
    fit::checkFigures(figures);
    const std::optional<model::ExactFigures> errors = fit::figureErrors(result, fitted);
    return cli::fitJson({result, measured, figures, cli::fitWarnings(result, figures), options.cells, nullptr, 0,
                         errors ? &*errors : nullptr});
}

// The fit across conditions as `mirelka-cli fit --conditions --json` prints it; curve k is named
// "curves[k]" in the report and in messages.
std::string fitConditionsJson(const std::vector<std::tuple<Doubles, Doubles, double, double>> &curves, double S,
                              double T, const std::map<std::string, double> &fix, const std::optional<std::string> &sign,
                              double cells, Value Eg, Value dEgdT, Value alpha)
{
    std::vector<fit::ConditionsCurve> measured;
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const std::string name = "curves[" + std::to_string(k) + "]";
        const auto &[v, i, G, Tcell] = curves[k];
        try {
            measured.push_back({measuredCurve(v, i, sign), G, Tcell, name});
        } catch (const std::exception &e) {
            throw std::invalid_argument(name + ": " + e.what());
        }
    }
    fit::FitOptions options;
    options.S = S;
    options.T = T;
    options.cells = cellsInSeries(cells);
    options.held = heldValues(fix, options.diodes);
    const model::CellParameters d;
    model::DeviceParameters fitted = device(d.S, d.Jo, d.Jph, d.Rs, d.Rsh, d.n, T, {Value(), Value(), Value(), Eg, dEgdT, alpha}).parameters;
    Interruption interruption;
    options.progress = interruption.progress();
    py::gil_scoped_release release;
    const fit::ConditionsFitResult result =
        interruption.run([&] { return fit::fitConditions(measured, options, fitted.temperature); });
    fitted.cell = result.fit.cell;
    fitted.conditions.cells = options.cells;
    const model::ExactFigures figures = model::ExactDevice(fitted).figures();
    fit::checkFigures(figures);
    const std::optional<model::ExactFigures> errors = fit::figureErrors(result.fit, fitted);
    cli::ConditionsReport across{T, fitted.temperature, {}};
    for (std::size_t k = 0; k < measured.size(); ++k)
        across.curves.push_back({measured[k].name, measured[k].G, measured[k].Tcell, result.curves[k],
                                 measured[k].curve.sign, measured[k].curve.signForced});
    const std::vector<std::string> warnings = cli::fitWarnings(result.fit, figures, options.cells);
    return cli::fitJson(
        {result.fit, measured.front().curve, figures, warnings, options.cells, &across, T, errors ? &*errors : nullptr});
}

// The row `mirelka-cli fit --each` writes for a manifest line "name,G,T".
std::string fitRow(const std::string &path, const std::string &name, double G, double T, double S, double cells)
{
    fit::EachSettings settings;
    settings.fit.S = S;
    settings.fit.cells = cellsInSeries(cells);
    py::gil_scoped_release release;
    return fit::eachRowText(fit::fitEntry({name, path, G, T, 0}, settings));
}

} // namespace

// The arrays as the text table mirelka-cli would read, one point a line, so that the fit sees
// what the command line sees; "points:LINE" in a message is the point's number from 1.
fit::MeasuredCurve measuredCurve(const Doubles &v, const Doubles &i, const std::optional<std::string> &sign)
{
    if (v.ndim() != 1 || i.ndim() != 1 || v.size() != i.size())
        throw std::invalid_argument("v and i must be one-dimensional arrays of the same length");
    fit::ReadOptions options;
    if (sign) {
        if (*sign != "generated" && *sign != "model")
            throw std::invalid_argument("sign must be 'generated' or 'model'");
        options.sign = *sign == "generated" ? fit::CurrentSign::Generated : fit::CurrentSign::Model;
    }
    std::string text;
    for (py::ssize_t k = 0; k < v.size(); ++k)
        text += fp::shortestText(v.data()[k]) + ',' + fp::shortestText(i.data()[k]) + '\n';
    std::istringstream in(text);
    return fit::readCurve(in, "points", options);
}

void addLab(py::module_ &module)
{
    const model::CellParameters d;
    const auto none = py::none();
    module.def("_exact_json", &exactJson, "S"_a = d.S, "Jo"_a = d.Jo, "Jph"_a = d.Jph, "Rs"_a = d.Rs, "Rsh"_a = d.Rsh,
               "n"_a = d.n, "T"_a = d.T, "G"_a = none, "Tcell"_a = none, "cells"_a = none, "Eg"_a = none,
               "dEgdT"_a = none, "alpha"_a = none, "from_"_a = none, "step"_a = none, "to"_a = none,
               "Jo2"_a = none, "n2"_a = none, "The exact figures as `mirelka-cli --exact --json` prints them.");
    module.def("_matrix_json", &matrixJson, "S"_a = d.S, "Jo"_a = d.Jo, "Jph"_a = d.Jph, "Rs"_a = d.Rs, "Rsh"_a = d.Rsh,
               "n"_a = d.n, "T"_a = d.T, "cells"_a = none, "Eg"_a = none, "dEgdT"_a = none, "alpha"_a = none,
               "The 28 conditions as `mirelka-cli matrix --json` prints them.");
    module.def("_curve", &curve, "S"_a = d.S, "Jo"_a = d.Jo, "Jph"_a = d.Jph, "Rs"_a = d.Rs, "Rsh"_a = d.Rsh,
               "n"_a = d.n, "T"_a = d.T, "G"_a = none, "Tcell"_a = none, "cells"_a = none, "Eg"_a = none,
               "dEgdT"_a = none, "alpha"_a = none, "from_"_a = none, "step"_a = none, "to"_a = none,
               "The exact curve (V, I), the points `mirelka-cli --exact --points` writes.");
    module.def("_fit_json", &fitJson, "v"_a, "i"_a, "S"_a, "T"_a, "fix"_a, "sign"_a = none, "cells"_a = 1,
               "model"_a = "one-diode", "dark"_a = false, "bounds"_a = std::map<std::string, std::pair<double, double>>(),
               "The fit as `mirelka-cli fit --json` prints it.");
    module.def("_fit_conditions_json", &fitConditionsJson, "curves"_a, "S"_a, "T"_a, "fix"_a, "sign"_a = none,
               "cells"_a = 1, "Eg"_a = none, "dEgdT"_a = none, "alpha"_a = none,
               "The fit across conditions as `mirelka-cli fit --conditions --json` prints it.");
    module.def("_fit_row", &fitRow, "path"_a, "name"_a, "G"_a, "T"_a, "S"_a, "cells"_a = 1,
               "One fleet row with its line end.");
    module.def("_fit_row_header", &fit::eachHeader, "The fleet table's header line.");
}

} // namespace pybindings
