// The lab's own functions in its units (cm², A/cm², Ω, K): the exact figures and curve as
// `mirelka-cli --exact` gives them, the fit as `mirelka-cli fit --json` reports it, and one
// curve of a fleet as a CSV row. The reports are the command line's own (report/), handed to
// Python as values.

#include "python/src/bindings.h"
#include "python/src/blocks.h"
#include "python/src/interrupt.h"
#include "python/src/values.h"

#include "fit/conditionsfit.h"
#include "fit/curvefit.h"
#include "fit/fiteach.h"
#include "fit/curvemanifest.h"
#include "fit/figureerrors.h"
#include "fit/curvereader.h"
#include "model/conditions.h"
#include "model/conditiontable.h"
#include "model/curverange.h"
#include "model/exactcell.h"
#include "model/parametertable.h"
#include "model/twodiodecell.h"
#include "report/figurestext.h"
#include "report/matrixtext.h"
#include "report/eachrows.h"
#include "report/fitreport.h"

#include <pybind11/stl.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace pybindings {

namespace {

using namespace py::literals;

using Value = std::optional<double>;

// The device at the conditions given, checked as the command line checks it.
model::DeviceParameters device(double S, double Jo, double Jph, double Rs, double Rsh, double n, double T,
                               const model::ConditionValues &conditions)
{
    // Both lists are positional: the cell as S, Jo, Jph, Rs, Rsh, n, T and the conditions as G,
    // Tcell, cells, Eg, dEgdT, alpha. Most of these are doubles, so a swapped pair would compile
    // unnoticed.
    return model::deviceAt({S, Jo, Jph, Rs, Rsh, n, T}, conditions);
}

// Tells whether a condition was given at all. It tests presence and not the number, so an explicit
// 0 counts as given.
bool anyGiven(const model::ConditionValues &conditions)
{
    for (const Value &value : conditions)
        if (value)
            return true;
    return false;
}

// The second diode as --Jo2 and --n2 give it: none without Jo2.
model::SecondDiode secondDiode(Value Jo2, Value n2)
{
    model::SecondDiode second;
    // Each value is stored independently, so an n2 given without Jo2 still goes through
    // checkSecondDiode.
    if (Jo2)
        second.Jo2 = *Jo2;
    if (n2)
        second.n2 = *n2;
    model::checkSecondDiode(second);
    return second;
}

// Solves the device and returns its report as Python values. The curve itself is not returned: its
// range is worked out so that its currents can be checked and its number of points reported.
py::object exact(double S, double Jo, double Jph, double Rs, double Rsh, double n, double T, Value G, Value Tcell,
                 Value cells, Value Eg, Value dEgdT, Value alpha, Value from, Value step, Value to, Value Jo2, Value n2)
{
    const model::ConditionValues conditions{G, Tcell, cells, Eg, dEgdT, alpha};
    report::Json json;
    {
        // All the work in this block is on C++ values, so other Python threads can run meanwhile.
        // The conversion to Python objects waits until the GIL is back.
        py::gil_scoped_release release;
        model::DeviceParameters d = device(S, Jo, Jph, Rs, Rsh, n, T, conditions);
        // Has to be set before ExactDevice is built from d, or the figures would be those of the
        // one-diode device.
        d.second = secondDiode(Jo2, n2);
        const model::ExactDevice solved(d);
        const model::ExactFigures figures = solved.figures();
        // The range takes Voc as an input, so the figures must be solved first.
        const model::CurveRange range = model::exactCurveRange(from, step, to, figures.Voc);
        model::requireFiniteCurrents(solved, range);
        json = report::exactDeviceJson(d, solved.cell().parameters(), figures, range.count, anyGiven(conditions),
                                       Jo2.has_value());
    }
    return pythonValue(json);
}

py::object matrix(double S, double Jo, double Jph, double Rs, double Rsh, double n, double T, Value cells, Value Eg,
                  Value dEgdT, Value alpha)
{
    report::Json json;
    {
        py::gil_scoped_release release;
        // G and Tcell are left empty, since this function takes neither; the empty values keep the
        // other conditions in their positions.
        const model::DeviceParameters d = device(S, Jo, Jph, Rs, Rsh, n, T, {Value(), Value(), cells, Eg, dEgdT, alpha});
        json = report::matrixJson(model::conditionsMatrix(d));
    }
    return pythonValue(json);
}

// Returns the points of the exact curve as two arrays of equal length. The arrays are allocated at
// full size first and then filled in parallel, each block writing its own stretch.
py::tuple curve(double S, double Jo, double Jph, double Rs, double Rsh, double n, double T, Value G, Value Tcell,
                Value cells, Value Eg, Value dEgdT, Value alpha, Value from, Value step, Value to)
{
    const model::ExactDevice solved(device(S, Jo, Jph, Rs, Rsh, n, T, {G, Tcell, cells, Eg, dEgdT, alpha}));
    const model::CurveRange range = model::exactCurveRange(from, step, to, solved.figures().Voc);
    // Checked before anything is allocated, so a range the model cannot carry is refused without a
    // half-filled result.
    model::requireFiniteCurrents(solved, range);
    py::array_t<double> V(static_cast<py::ssize_t>(range.count));
    py::array_t<double> I(static_cast<py::ssize_t>(range.count));
    // The raw pointers are taken while the GIL is held, because mutable_data() looks at the Python
    // object. The workers then need nothing but plain memory.
    double *v = V.mutable_data();
    double *i = I.mutable_data();
    {
        py::gil_scoped_release release;
        // The block size has to be the slice size of exactCurveSlice, which is told only where to
        // start. With slices of 4 and 10 points the blocks start at 0, 4 and 8 and the last holds
        // 2; a different block size would leave gaps or make threads write the same elements.
        inBlocks(range.count, model::curveSlice, [&](std::size_t first, std::size_t) {
            const std::vector<model::CurvePoint> points = model::exactCurveSlice(solved, range, first);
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
    // Comes before the index is used, as an unknown name has none. The message lists the second
    // diode's names only when the chosen model has them.
    if (!k)
        throw std::invalid_argument(std::string(what) + ": '" + name + "' is not one of Jo, Jph, Rs, Rsh, n" +
                                    (two ? ", Jo2, n2" : ""));
    // Indices from oneDiodeCount on belong to the second diode. With the one-diode model,
    // fix={"Jo2": ...} ends here as "fix: Jo2 needs model='two-diode'".
    if (*k >= fit::oneDiodeCount && !two)
        throw std::invalid_argument(std::string(what) + ": " + name + " needs model='two-diode'");
    return *k;
}

// Puts each fixed value at its parameter's index and leaves the others empty. The map has unique
// keys, so no value can overwrite another of the same name.
fit::HeldValues heldValues(const std::map<std::string, double> &fix, fit::DiodeModel diodes)
{
    fit::HeldValues held;
    for (const auto &[name, value] : fix)
        held[fittedParameter("fix", name, diodes)] = value;
    return held;
}

// Works like heldValues, with a pair per parameter. The two ends are passed on in the order given,
// and an unknown name is refused under "bounds".
fit::Bounds bounds(const std::map<std::string, std::pair<double, double>> &given, fit::DiodeModel diodes)
{
    fit::Bounds bounds;
    for (const auto &[name, range] : given)
        bounds[fittedParameter("bounds", name, diodes)] = fit::Bound{range.first, range.second};
    return bounds;
}

// Turns the keyword's text into the enumerator. The match is exact, so other spellings or letter
// case are refused before the name is compared a second time.
fit::DiodeModel diodeModel(const std::string &name)
{
    if (name != "one-diode" && name != "two-diode")
        throw std::invalid_argument("model must be 'one-diode' or 'two-diode'");
    return name == "two-diode" ? fit::DiodeModel::Two : fit::DiodeModel::One;
}

// The number of cells in series, checked as --cells is.
int cellsInSeries(double cells)
{
    // A throwaway device lets setCondition apply its own check and conversion. The count arrives
    // as a double so that a value such as 2.5 reaches that check instead of failing as a wrong
    // argument type.
    model::DeviceParameters d;
    // Index 2 is the place of cells in the order G, Tcell, cells, Eg, dEgdT, alpha; it has to move
    // if the table is reordered.
    model::setCondition(d, model::conditionFields[2], cells);
    return d.conditions.cells;
}

// Reads the curve and the options with the GIL held, then fits and builds the report without it.
// Every mistake in the keywords is therefore reported before the fit starts.
py::object fitCurve(const Doubles &v, const Doubles &i, double S, double T, const std::map<std::string, double> &fix,
                    const std::optional<std::string> &sign, double cells, const std::string &model, bool dark,
                    const std::map<std::string, std::pair<double, double>> &bounded)
{
    const fit::MeasuredCurve measured = measuredCurve(v, i, sign);
    fit::FitOptions options;
    options.S = S;
    options.T = T;
    options.cells = cellsInSeries(cells);
    // Must be known before fix and bounds are read, since the model decides which parameter names
    // they may use.
    options.diodes = diodeModel(model);
    // A curve that delivers no power is fitted as a dark one, as the command line fits it.
    const bool takenAsDark = !dark && fit::isDarkCurve(measured);
    // The two flags stay apart because the note added after the fit is meant only for a curve that
    // was taken as dark without the caller asking.
    options.dark = dark || takenAsDark;
    options.held = heldValues(fix, options.diodes);
    options.bounds = bounds(bounded, options.diodes);
    // The progress hook keeps a pointer to this object, so it has to live as long as the fit may
    // call the hook.
    Interruption interruption;
    options.progress = interruption.progress();
    report::Json json;
    {
        py::gil_scoped_release release;
        // The hook takes the GIL itself for each check. When a handler has raised, run() throws
        // its exception here and the rest of the block is skipped.
        fit::FitResult result = interruption.run([&] { return fit::fitCurve(measured, options); });
        // Added before the report is built, because fitWarnings is handed this result below and
        // the JSON is made from it.
        if (takenAsDark)
            result.warnings.push_back(std::string(fit::darkCurveNote) + " (as dark=True fits it)");
        // The fit returns only the diode parameters, so a device is put together again from them
        // and the cell count to solve for its exact figures.
        model::DeviceParameters fitted;
        fitted.cell = result.cell;
        fitted.second = result.second;
        fitted.conditions.cells = options.cells;
        const model::ExactFigures figures = model::ExactDevice(fitted).figures();
        fit::checkFigures(figures);
        const std::optional<model::ExactFigures> errors = fit::figureErrors(result, fitted);
        // The pointer to the errors is null when figureErrors gave none. It points into the local
        // optional, which therefore has to outlive this call.
        json = report::fitJson({result, measured, figures, report::fitWarnings(result, figures), options.cells, nullptr,
                                0, errors ? &*errors : nullptr});
    }
    return pythonValue(json);
}

// The fit across conditions as `mirelka-cli fit --conditions --json` prints it; curve k is named
// "curves[k]" in the report and in messages.
py::object fitConditions(const std::vector<std::tuple<Doubles, Doubles, double, double>> &curves, double S, double T,
                         const std::map<std::string, double> &fix, const std::optional<std::string> &sign, double cells,
                         Value Eg, Value dEgdT, Value alpha)
{
    // The arrays are turned into C++ curves here, under the GIL, so that the fit can run without
    // touching Python objects.
    std::vector<fit::ConditionsCurve> measured;
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const std::string name = "curves[" + std::to_string(k) + "]";
        const auto &[v, i, G, Tcell] = curves[k];
        try {
            measured.push_back({measuredCurve(v, i, sign), G, Tcell, name});
        } catch (const std::exception &e) {
            // Puts the curve's name in front of the message, so that a fault in the second curve
            // begins with "curves[1]: ". The index counts from 0, as Python's does, while a point
            // within the message counts from 1.
            throw std::invalid_argument(name + ": " + e.what());
        }
    }
    fit::FitOptions options;
    options.S = S;
    options.T = T;
    options.cells = cellsInSeries(cells);
    // There is no model argument here, so options.diodes keeps its default, and that default
    // decides which names fix accepts.
    options.held = heldValues(fix, options.diodes);
    model::CellParameters reference;
    reference.T = T;
    // Before the fit this device serves only for its checked temperature coefficients. Its cell
    // values are placeholders that the fitted cell replaces below, while the coefficients stay and
    // go into the figures as well.
    model::DeviceParameters fitted = model::deviceAt(reference, {Value(), Value(), Value(), Eg, dEgdT, alpha});
    Interruption interruption;
    options.progress = interruption.progress();
    report::Json json;
    {
        py::gil_scoped_release release;
        // One run covers all the curves together, with the coefficients held as given; an
        // interrupt ends the whole fit.
        const fit::ConditionsFitResult result =
            interruption.run([&] { return fit::fitConditions(measured, options, fitted.temperature); });
        fitted.cell = result.fit.cell;
        fitted.conditions.cells = options.cells;
        const model::ExactFigures figures = model::ExactDevice(fitted).figures();
        fit::checkFigures(figures);
        const std::optional<model::ExactFigures> errors = fit::figureErrors(result.fit, fitted);
        report::ConditionsReport across{T, fitted.temperature, {}};
        // The k-th result is matched to the k-th measured curve by position, so the list must stay
        // in the order in which it was passed to the fit.
        for (std::size_t k = 0; k < measured.size(); ++k)
            across.curves.push_back({measured[k].name, measured[k].G, measured[k].Tcell, result.curves[k],
                                     measured[k].curve.sign, measured[k].curve.signForced});
        const std::vector<std::string> warnings = report::fitWarnings(result.fit, figures, options.cells);
        // The report takes a single measured curve, so the first one is handed over, and the whole
        // set travels in `across`. Both `across` and the errors are passed by address and have to
        // live until the call returns.
        json = report::fitJson({result.fit, measured.front().curve, figures, warnings, options.cells, &across, T,
                                errors ? &*errors : nullptr});
    }
    return pythonValue(json);
}

// The manifest's curves as `mirelka-cli fit --each` reads them: file (as written), path, G, T, line.
py::list manifest(const std::string &path)
{
    // Dicts are created on every pass, so the GIL stays held. The entries keep the order in which
    // readManifest returns them.
    py::list entries;
    for (const fit::ManifestEntry &entry : fit::readManifest(path))
        entries.append(py::dict("file"_a = entry.file, "path"_a = entry.path, "G"_a = entry.G, "T"_a = entry.T,
                                "line"_a = entry.line));
    return entries;
}

// The row `mirelka-cli fit --each` writes for a manifest line "name,G,T".
std::string fitRow(const std::string &path, const std::string &name, double G, double T, double S, double cells)
{
    fit::EachSettings settings;
    settings.fit.S = S;
    settings.fit.cells = cellsInSeries(cells);
    // Lets Python threads fit several rows at the same time. The returned text is a std::string
    // and becomes a Python string only after the GIL has been taken back.
    py::gil_scoped_release release;
    // The entry starts with the file as written and then its path, the reverse of this function's
    // arguments. The 0 fills the line number, as a single row has no manifest line of its own.
    return report::eachRowText(fit::fitEntry({name, path, G, T, 0}, settings));
}

} // namespace

// Turns a command-line field name into the Python keyword: "a-b" becomes "a_b".
std::string keyword(std::string_view field)
{
    std::string name(field);
    for (char &c : name)
        if (c == '-')
            c = '_';
    // `from` is a reserved word in Python and cannot be a keyword argument, hence the underscore
    // that the bindings also use.
    return name == "from" ? "from_" : name;
}

// The arrays as the points of a measured curve, checked as a file's rows are; "points:K" in a
// message is point K, from 1.
fit::MeasuredCurve measuredCurve(const Doubles &v, const Doubles &i, const std::optional<std::string> &sign)
{
    // The dimensions are tested as well as the sizes, because a 2 by 3 array has the same size as
    // a row of 6.
    if (v.ndim() != 1 || i.ndim() != 1 || v.size() != i.size())
        throw std::invalid_argument("v and i must be one-dimensional arrays of the same length");
    // Stays empty when no sign was given, which leaves the choice to pointsCurve.
    std::optional<fit::CurrentSign> given;
    if (sign) {
        if (*sign != "generated" && *sign != "model")
            throw std::invalid_argument("sign must be 'generated' or 'model'");
        given = *sign == "generated" ? fit::CurrentSign::Generated : fit::CurrentSign::Model;
    }
    // The values are copied into vectors, so the curve no longer depends on the numpy arrays when
    // the fit runs without the GIL.
    return fit::pointsCurve(std::vector<double>(v.data(), v.data() + v.size()),
                            std::vector<double>(i.data(), i.data() + i.size()), "points", given);
}

// Registers the functions under names with a leading underscore, for the package's Python side to
// wrap. One default cell supplies both _CELL_DEFAULTS and the keyword defaults, so the two agree.
void addLab(py::module_ &module)
{
    const model::CellParameters d;
    py::dict defaults;
    for (const model::ParameterField &field : model::parameterFields)
        defaults[field.name] = d.*field.value;
    module.attr("_CELL_DEFAULTS") = defaults;
    const auto none = py::none();
    module.def("_exact", &exact, "S"_a = d.S, "Jo"_a = d.Jo, "Jph"_a = d.Jph, "Rs"_a = d.Rs, "Rsh"_a = d.Rsh,
               "n"_a = d.n, "T"_a = d.T, "G"_a = none, "Tcell"_a = none, "cells"_a = none, "Eg"_a = none,
               "dEgdT"_a = none, "alpha"_a = none, "from_"_a = none, "step"_a = none, "to"_a = none, "Jo2"_a = none,
               "n2"_a = none, "The exact figures, the object `mirelka-cli --exact --json` prints.");
    module.def("_matrix", &matrix, "S"_a = d.S, "Jo"_a = d.Jo, "Jph"_a = d.Jph, "Rs"_a = d.Rs, "Rsh"_a = d.Rsh,
               "n"_a = d.n, "T"_a = d.T, "cells"_a = none, "Eg"_a = none, "dEgdT"_a = none, "alpha"_a = none,
               "The 28 conditions, the object `mirelka-cli matrix --json` prints.");
    module.def("_curve", &curve, "S"_a = d.S, "Jo"_a = d.Jo, "Jph"_a = d.Jph, "Rs"_a = d.Rs, "Rsh"_a = d.Rsh,
               "n"_a = d.n, "T"_a = d.T, "G"_a = none, "Tcell"_a = none, "cells"_a = none, "Eg"_a = none,
               "dEgdT"_a = none, "alpha"_a = none, "from_"_a = none, "step"_a = none, "to"_a = none,
               "The exact curve (V, I), the points `mirelka-cli --exact --points` writes.");
    // S and T have no default here, unlike in the functions above, and fix must be passed too, if
    // only as an empty dict.
    module.def("_fit", &fitCurve, "v"_a, "i"_a, "S"_a, "T"_a, "fix"_a, "sign"_a = none, "cells"_a = 1,
               "model"_a = "one-diode", "dark"_a = false,
               "bounds"_a = std::map<std::string, std::pair<double, double>>(),
               "The fit, the object `mirelka-cli fit --json` prints.");
    module.def("_fit_conditions", &fitConditions, "curves"_a, "S"_a, "T"_a, "fix"_a, "sign"_a = none, "cells"_a = 1,
               "Eg"_a = none, "dEgdT"_a = none, "alpha"_a = none,
               "The fit across conditions, the object `mirelka-cli fit --conditions --json` prints.");
    module.def("_fit_row", &fitRow, "path"_a, "name"_a, "G"_a, "T"_a, "S"_a, "cells"_a = 1,
               "One fleet row with its line end.");
    module.def("_fit_row_header", &report::eachHeader, "The fleet table's header line.");
    module.def("_read_manifest", &manifest, "path"_a, "The curves a manifest lists, as `fit --each` reads them.");
}

} // namespace pybindings
