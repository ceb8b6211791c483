// A device of unlike cells (circuit/array.h) as `mirelka-cli module --json` reports it, with its
// curve's arrays and, on request, every cell's operating point at the global maximum. Values
// outside their domain are refused naming the keyword.

#include "python/src/bindings.h"
#include "python/src/values.h"

#include "circuit/array.h"
#include "report/modulereport.h"

#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace pybindings {

namespace {

using namespace py::literals;

using Value = std::optional<double>;
// (string, module, cell, G, Tcell or None)
using ShadeRow = std::tuple<int, int, int, double, Value>;

// Names the Python keyword behind the field that a CircuitError blames, which moduleReport puts in
// front of the error's rule. The two members of bypass_diode share one keyword, so their text also
// says which of the pair is meant, as in "bypass_diode: N" followed by the rule.
const char *keywordOf(circuit::Field field)
{
    using circuit::Field;
    switch (field) {
    case Field::Cells:
        return "cells";
    case Field::Substrings:
        return "substrings";
    case Field::Modules:
        return "modules";
    case Field::Strings:
        return "strings";
    case Field::BypassVoltage:
        return "bypass";
    case Field::BypassSaturation:
        return "bypass_diode: IS";
    case Field::BypassIdeality:
        return "bypass_diode: N";
    case Field::BreakdownFactor:
        return "breakdown_factor";
    case Field::BreakdownVoltage:
        return "breakdown_voltage";
    case Field::BreakdownExponent:
        return "breakdown_exp";
    case Field::Shade:
        return "shade";
    }
    return "";
}

// Copies the values into an array that numpy owns, so the vector may go out of scope afterwards.
// It creates a Python object and therefore needs the GIL.
py::array_t<double> array(const std::vector<double> &values)
{
    py::array_t<double> out(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), out.mutable_data());
    return out;
}

py::dict operatingArrays(const std::vector<circuit::CellOperatingPoint> &cells)
{
    std::vector<double> columns[8];
    for (const circuit::CellOperatingPoint &c : cells) {
        // The three indices are widened to double so that all eight columns can share one type;
        // Python gets them as float arrays too.
        const double values[8] = {double(c.string), double(c.module), double(c.cell), c.G, c.Tcell, c.V, c.I, c.P};
        for (int j = 0; j < 8; ++j)
            columns[j].push_back(values[j]);
    }
    py::dict out;
    // The names pair with the values above by position alone, so a column added or moved in one
    // list has to change in the other as well.
    const char *names[8] = {"string", "module", "cell", "G", "Tcell", "V", "I", "P"};
    for (int j = 0; j < 8; ++j)
        out[names[j]] = array(columns[j]);
    return out;
}

// Fills the array's parameters from the keywords, solves it without the GIL and returns (report,
// V, I, operating points or None). An optional left at None keeps the default that ArrayParameters
// gives the field, except for bypass, where None means no bypass diode at all.
py::tuple moduleReport(int cells, const std::variant<int, std::vector<int>> &substrings, double S, double Jo,
                       double Jph, double Rs, double Rsh, double n, double T, Value Jo2, Value n2, Value G, Value Tcell,
                       Value Eg, Value dEgdT, Value alpha, std::optional<double> bypass,
                       std::optional<std::pair<double, double>> bypassDiode, double a, double Vbr, double m,
                       int modules, int strings, const std::vector<ShadeRow> &shade, bool operating)
{
    circuit::ArrayParameters p;
    p.cell = {S, Jo, Jph, Rs, Rsh, n, T};
    if (Jo2)
        p.second.Jo2 = *Jo2;
    if (n2)
        p.second.n2 = *n2;
    if (G)
        p.G = *G;
    // Handed over even when empty, so an absent Tcell stays absent in the parameters instead of
    // becoming some number here.
    p.Tcell = Tcell;
    if (Eg)
        p.temperature.Eg = *Eg;
    if (dEgdT)
        p.temperature.dEgdT = *dEgdT;
    if (alpha)
        p.temperature.alpha = *alpha;
    // bypass_diode is looked at first and wins over bypass. As bypass defaults to 0.5, a caller
    // can give the pair alone without also passing bypass=None.
    if (bypassDiode)
        p.bypass = {circuit::Bypass::Kind::Shockley, 0.5, bypassDiode->first, bypassDiode->second};
    else if (!bypass)
        p.bypass.kind = circuit::Bypass::Kind::None;
    else
        p.bypass.Vf = *bypass;
    p.breakdown = {a, Vbr, m};
    std::vector<circuit::CellOperatingPoint> at;
    report::Json json;
    std::vector<double> V, I;
    // Covers the layout as well as the solve, so a CircuitError from either comes out as a
    // ValueError that names the keyword.
    try {
        p.layout.cells = cells;
        // A whole number is a count to be divided over the cells by evenSubstrings; a list is
        // taken as the substrings themselves.
        p.layout.substrings = std::holds_alternative<int>(substrings)
                                  ? circuit::evenSubstrings(cells, std::get<int>(substrings))
                                  : std::get<std::vector<int>>(substrings);
        p.layout.modules = modules;
        p.layout.strings = strings;
        for (const auto &[string, module, cell, g, t] : shade)
            p.shade.push_back({string, module, cell, g, t});
        // From here to the end of the try block only C++ data is touched, which is why the curve
        // goes into vectors first. Leaving the block, by an exception too, takes the GIL back
        // before a handler runs.
        py::gil_scoped_release release;
        const circuit::Array device(p);
        const circuit::ArraySolution s = device.solve();
        json = report::moduleJson(s);
        for (const model::CurvePoint &point : s.curve) {
            V.push_back(point.V);
            I.push_back(point.I);
        }
        // Without a maximum there is no Vmp to evaluate at, so the list stays empty and Python
        // gets eight empty arrays instead of None.
        if (operating && !s.maxima.empty())
            at = device.operatingPoints(s.figures.Vmp);
    } catch (const circuit::CircuitError &e) {
        // The entry's index is part of the message, as in "shade[2]: " and the rule, because the
        // keyword alone would not tell which row was refused.
        if (e.field() == circuit::Field::Shade)
            throw std::invalid_argument("shade[" + std::to_string(e.entry()) + "]: " + e.rule());
        throw std::invalid_argument(std::string(keywordOf(e.field())) + " " + e.rule());
    }
    return py::make_tuple(pythonValue(json), array(V), array(I),
                          operating ? py::object(operatingArrays(at)) : py::object(py::none()));
}

} // namespace

void addCircuit(py::module_ &module)
{
    // The defaults of the cell's keywords are read from a default-constructed CellParameters, so
    // the Python signature follows the model when its values change.
    const model::CellParameters d;
    const auto none = py::none();
    module.def("_module", &moduleReport, "cells"_a, "substrings"_a, "S"_a = d.S, "Jo"_a = d.Jo, "Jph"_a = d.Jph,
               "Rs"_a = d.Rs, "Rsh"_a = d.Rsh, "n"_a = d.n, "T"_a = d.T, "Jo2"_a = none, "n2"_a = none, "G"_a = none,
               "Tcell"_a = none, "Eg"_a = none, "dEgdT"_a = none, "alpha"_a = none, "bypass"_a = 0.5,
               "bypass_diode"_a = none, "breakdown_factor"_a = 0.0, "breakdown_voltage"_a = -5.5,
               "breakdown_exp"_a = 3.28, "modules"_a = 1, "strings"_a = 1, "shade"_a = std::vector<ShadeRow>(),
               "operating"_a = false,
               "The report of `mirelka-cli module --json`, the curve's V and I, and the cells' operating points.");
}

} // namespace pybindings
