// The device from a datasheet as `mirelka-cli datasheet --json` gives it, built as a dict from
// the search's result, and every module of a CEC list as `--each` gives them, by columns.

#include "python/src/bindings.h"
#include "python/src/interrupt.h"

#include "report/datasheetreport.h"
#include "fit/datasheeteach.h"
#include "model/figurelist.h"
#include "model/parametertable.h"
#include "platform/numbertext.h"

#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pybindings {

namespace {

using namespace py::literals;

// Gives a finite value as a float and turns NaN and both infinities into None.
py::object number(double value)
{
    // Both branches are wrapped as py::object because the conditional operator needs one common
    // type.
    return std::isfinite(value) ? py::object(py::float_(value)) : py::object(py::none());
}

// Collects the figures under the names in the figureFields table, then adds Vmp and Imp, which are
// read from the exact figures directly. A figure added to the table appears here without further
// change.
py::dict figuresDict(const model::ExactFigures &f)
{
    py::dict figures;
    const model::CurveFigures curve = model::asCurveFigures(f);
    for (const model::FigureField &field : model::figureFields)
        figures[field.name] = number(curve.*field.value);
    figures["Vmp"] = number(f.Vmp);
    figures["Imp"] = number(f.Imp);
    return figures;
}

// Fills the sheet, runs the search and lays the device out as a dict. Optionals are passed on as
// they are, so what was not given stays distinguishable from a number. The GIL is held throughout.
py::dict datasheet(double Isc, double Voc, double Imp, double Vmp, int cells, std::optional<double> alphaSc,
                   std::optional<double> betaVoc, std::optional<double> area, std::optional<double> S,
                   std::optional<double> Eg, std::optional<double> dEgdT, std::pair<double, double> bounds)
{
    fit::Datasheet sheet;
    sheet.Isc = Isc;
    sheet.Voc = Voc;
    sheet.Imp = Imp;
    sheet.Vmp = Vmp;
    sheet.cells = cells;
    sheet.alphaSc = alphaSc;
    sheet.betaVoc = betaVoc;
    sheet.Eg = Eg;
    sheet.dEgdT = dEgdT;
    // Both arguments end up in sheet.S, so one would silently replace the other.
    if (area && S)
        throw std::invalid_argument("area and S cannot both be given");
    sheet.S = S;
    if (area) {
        // Written as a negated comparison so that NaN is refused too: NaN > 0 is false.
        if (!(*area > 0 && std::isfinite(*area)))
            throw std::invalid_argument("area must be a finite number greater than 0");
        // The module's area in m² becomes cm² for each cell: 1.5 m² over 60 cells gives 15000 / 60
        // = 250 cm².
        sheet.S = *area * 1e4 / cells;
    }
    const fit::IdealityBounds b{bounds.first, bounds.second};
    const fit::DatasheetDevice found = fit::deviceFromDatasheet(sheet, b);
    const report::DatasheetReport report{sheet, found, b};
    const model::DeviceParameters &d = found.device;
    py::dict result;
    // The keys and the members come from one table of names and member pointers, so the two cannot
    // drift apart.
    for (const model::ParameterField &field : model::parameterFields)
        result[field.name] = d.cell.*field.value;
    result["cells"] = d.conditions.cells;
    result["alpha"] = d.temperature.alpha;
    result["Eg"] = d.temperature.Eg;
    result["dEgdT"] = d.temperature.dEgdT;
    result["beta_Voc"] = found.betaVoc;
    result["figures"] = figuresDict(found.figures);
    result["notes"] = report::datasheetNotes(report);
    result["command"] = report::reproducingCommand(d);
    return result;
}

// The columns of `datasheet --each`, numbers as floats (NaN where a module has no device).
py::dict libraryColumns(const std::string &path, int jobs)
{
    // The rows reach their module through row.module, so the list is declared out here and has to
    // live until the last row has been read.
    std::vector<fit::LibraryModule> modules;
    std::vector<fit::ModuleRow> rows;
    {
        // Declared before the GIL is released and outside the settings, because the cancel hook
        // points back to this object and must not outlive it. When a signal ends the work, run()
        // throws past the column code and no partial table is returned.
        Interruption interruption;
        py::gil_scoped_release release;
        modules = fit::readModuleLibrary(path);
        fit::ModuleEachSettings settings;
        settings.jobs = jobs;
        settings.cancelled = interruption.cancelled();
        rows = interruption.run([&] { return fit::deviceForEach(modules, settings); });
    }
    const double none = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::string> names, technologies, errors;
    std::vector<double> cells, S, Jo, Jph, Rs, Rsh, n, alpha, Isc, Voc, Pmax;
    for (const fit::ModuleRow &row : rows) {
        names.push_back(row.module->name());
        technologies.push_back(row.module->technology());
        errors.push_back(row.error);
        double N = none;
        // The cell count is text in the list. If it cannot be read as a number, the row keeps NaN
        // and the rest of the list still comes through.
        try {
            N = fp::textToFloat(row.module->fields[2], '.');
        } catch (const std::exception &) {
        }
        cells.push_back(N);
        const bool has = row.device.has_value();
        // Null for a module without a device; each use below tests `has` first, so the pointer is
        // not followed in that case.
        const model::DeviceParameters *d = has ? &row.device->device : nullptr;
        S.push_back(has ? d->cell.S : none);
        Jo.push_back(has ? d->cell.Jo : none);
        Jph.push_back(has ? d->cell.Jph : none);
        Rs.push_back(has ? d->cell.Rs : none);
        Rsh.push_back(has ? d->cell.Rsh : none);
        n.push_back(has ? d->cell.n : none);
        alpha.push_back(has ? d->temperature.alpha : none);
        Isc.push_back(has ? row.device->figures.Isc : none);
        Voc.push_back(has ? row.device->figures.Voc : none);
        Pmax.push_back(has ? row.device->figures.Pmax : none);
    }
    py::dict columns;
    columns["Name"] = names;
    columns["Technology"] = technologies;
    columns["N_s"] = cells;
    // Only the first entry spells out std::pair, which settles the type for the others. The pairs
    // hold pointers, so no vector is copied until the array is made, and that copy lets the local
    // vectors go at return.
    for (auto &[name, values] : {std::pair{"S", &S},
                                 {"Jo", &Jo},
                                 {"Jph", &Jph},
                                 {"Rs", &Rs},
                                 {"Rsh", &Rsh},
                                 {"n", &n},
                                 {"alpha", &alpha},
                                 {"Isc", &Isc},
                                 {"Voc", &Voc},
                                 {"Pmax", &Pmax}})
        columns[name] = py::array_t<double>(static_cast<py::ssize_t>(values->size()), values->data());
    // Each loop pass appends once to every column, failed modules included, so index k means the
    // same module in all of them.
    columns["error"] = errors;
    return columns;
}

} // namespace

void addDatasheet(py::module_ &module)
{
    // The default bounds are the range searched for the ideality, 0.5 to 3.0, and reach the search
    // as fit::IdealityBounds.
    module.def("_datasheet", &datasheet, "Isc"_a, "Voc"_a, "Imp"_a, "Vmp"_a, "cells"_a, "alpha_sc"_a = py::none(),
               "beta_voc"_a = py::none(), "area"_a = py::none(), "S"_a = py::none(), "Eg"_a = py::none(),
               "dEgdT"_a = py::none(), "bounds"_a = std::pair{0.5, 3.0},
               "The device whose module reproduces a datasheet, as `mirelka-cli datasheet --json`.");
    module.def("_datasheet_library", &libraryColumns, "path"_a, "jobs"_a = 0,
               "Every module of a CEC list by columns, as `mirelka-cli datasheet --each`.");
}

} // namespace pybindings
