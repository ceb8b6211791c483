/*
 * Finds the cell device that reproduces a module's datasheet and reports it as text or JSON, with
 * a picture on request. run() checks the flags against each other, lets datasheet() gather the
 * values, passes them with the bounds to fit::deviceFromDatasheet and renders the result. A module
 * taken from a list is the starting point, and values given as options replace its own. moduleName
 * links the steps: it stays empty unless a list was used, and decides how errors and output are
 * worded. --each shares the first flag checks and then ends in an error that names the full
 * program.
 */
#include "cli/datasheetcommand.h"

#include "report/datasheetreport.h"
#include "cli/drawing.h"
#include "cli/options.h"
#include "cli/output.h"
#include "platform/numbertext.h"

#include <cmath>
#include <map>

namespace cli {

namespace {

constexpr const char *notes =
    "Finds the cell's Jo, Jph, Rs, Rsh and n at 1000 W/m^2 and T = 298.15 K such that the module\n"
    "of --cells such cells in series (as mirelka-cli --exact --cells N) has exactly the\n"
    "datasheet's Isc, Voc and maximum power point (Vmp, Imp), and with --beta-voc dVoc/dTcell =\n"
    "beta_voc at 1000 W/m^2 and 298.15 K under the conditions model of mirelka-cli --exact\n"
    "(alpha = alpha_sc / Isc, Eg, dEgdT; silicon's band gap unless given). Without --beta-voc\n"
    "the fifth condition is n = 1. Rs >= 0, Rsh > 0 and n per cell within [0.5, 3] unless\n"
    "--bounds n=LO:HI says otherwise. A datasheet whose fill factor is too high for its\n"
    "beta_voc keeps the four STC conditions exactly and comes as near beta_voc as the bounds\n"
    "allow, with a note. S, the cell's area, is --S, or --area divided by --cells, or 1 cm^2\n"
    "(it only scales Jo and Jph).\n"
    "--library FILE --name TEXT takes the datasheet of one module of a CEC/SAM module list\n"
    "(columns found by name: Name, N_s, I_sc_ref, V_oc_ref, I_mp_ref, V_mp_ref, A_c, alpha_sc,\n"
    "beta_oc, Technology): the module of that name, or the one whose name holds TEXT. The\n"
    "band gap follows the Technology (silicon 1.121 eV and -0.0002677 1/K, CdTe 1.475 and\n"
    "-0.0003, CIGS 1.15 and -0.0003, a-Si 1.75 and -0.0003) unless --Eg and --dEgdT are given.\n"
    "--each FILE does every module of the list on all processors and writes one CSV row each:\n"
    "Name,Technology,N_s,S,Jo,Jph,Rs,Rsh,n,alpha,Isc,Voc,Pmax,error (an empty device and the\n"
    "reason under error for a module that has none). Ctrl+C stops: the rows done are written.\n"
    "Output: the parameters, alpha, the module's figures at 1000 W/m^2 and 298.15 K, notes and\n"
    "the command line that gives the device; --json one object with the keys S, Jo, Jph, Rs,\n"
    "Rsh, n, T, cells, alpha, Eg, dEgdT, beta_Voc, figures, notes, command. --png draws the\n"
    "module's curve at 1000 W/m^2 with the datasheet's three points, and at 200 to 800 W/m^2.\n"
    "Exit status: 0 success, 1 a datasheet no device reproduces (with the reason), a list that\n"
    "cannot be read or an output that cannot be written, 2 a wrong command line, 130 stopped.";

// Far beyond any machine's processors, as for study.
constexpr int maximumJobs = 1024;

// The option a datasheet value comes from.
std::string optionOf(const std::string &field)
{
    // Holds only the fields whose option is not simply '--' plus the field: alpha_sc becomes
    // --alpha-sc, while Isc is not listed and becomes --Isc. S names two options because either
    // one can have set it.
    static const std::map<std::string, std::string> options{
        {"alpha_sc", "--alpha-sc"}, {"beta_voc", "--beta-voc"}, {"n", "--bounds"}, {"S", "--S or --area"}};
    const auto it = options.find(field);
    return it != options.end() ? it->second : "--" + field;
}

// The irradiances of the picture's lower curves, W/m^2.
constexpr double lowerIrradiances[] = {800, 600, 400, 200};

// The module's curve from 0 V to its Voc at G.
std::vector<model::CurvePoint> moduleCurve(model::DeviceParameters device, double G)
{
    // device is a copy, so setting G here leaves the caller's device at its own irradiance.
    device.conditions.G = G;
    const model::ExactDevice exact(device);
    constexpr std::size_t points = 400;
    // 400 points have 399 steps between them, hence points - 1: a Voc of 39.9 V gives steps of 0.1
    // V, and the last point falls on Voc itself. Voc is taken at this G, so each curve ends at its
    // own open circuit.
    const double Voc = exact.figures().Voc;
    return exact.curve(0, Voc / (points - 1), 0, points);
}

std::string picture(const fit::Datasheet &sheet, const fit::DatasheetDevice &found)
{
    DatasheetPlot plot;
    plot.curve = moduleCurve(found.device, 1000);
    plot.figures = found.figures;
    // The datasheet's points in the model's sign (negative while delivering).
    plot.marks = {{0, -sheet.Isc}, {sheet.Vmp, -sheet.Imp}, {sheet.Voc, 0}};
    // Each lower curve is computed from the same found device with only G changed, and carries its
    // irradiance as label, such as '800 W/m²'.
    for (const double G : lowerIrradiances)
        plot.others.push_back({fp::shortestText(G) + " W/m²", moduleCurve(found.device, G)});
    return drawing().datasheetPlotPng(plot);
}

} // namespace

DatasheetCommand::DatasheetCommand(CLI::App &app)
{
    // The values are kept as optional texts, so run() and datasheet() can tell an option that was
    // not given from one that was. They become numbers only in datasheet(), through optionNumber.
    const auto value = [&](const char *flag, std::optional<std::string> &text, const char *help, const char *unit) {
        app.add_option(flag, text, help)
            ->type_name(unit)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->group("Datasheet");
    };
    value("--Isc", m_Isc, "short-circuit current", "A");
    value("--Voc", m_Voc, "open-circuit voltage", "V");
    value("--Imp", m_Imp, "current at the maximum power point", "A");
    value("--Vmp", m_Vmp, "voltage at the maximum power point", "V");
    value("--cells", m_cells, "cells in series", "N");
    value("--alpha-sc", m_alphaSc, "temperature coefficient of Isc (default: alpha 0.0005 1/K)", "A/K");
    value("--beta-voc", m_betaVoc, "temperature coefficient of Voc (default: n = 1)", "V/K");
    value("--area", m_area, "the module's area", "m^2");
    value("--S", m_S, "one cell's area (default 1)", "cm^2");
    value("--Eg", m_Eg, "band gap at 298.15 K (default 1.121, silicon)", "eV");
    value("--dEgdT", m_dEgdT, "relative temperature coefficient of the band gap (default -0.0002677)", "1/K");
    app.add_option("--bounds", m_bounds, "keep n per cell within [LO, HI] (default 0.5:3)")
        ->type_name("n=LO:HI")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group("Datasheet");
    app.add_option("--library", m_library, "a CEC/SAM module list to take the datasheet from")
        ->type_name("FILE")
        ->group("Module list");
    app.add_option("--name", m_name, "the module's name, or a part of it that only it holds")
        ->type_name("TEXT")
        ->group("Module list");
    app.add_option("--each", m_each, "every module of a list, one CSV row each")->type_name("FILE")->group("Module list");
    // The option itself is kept because m_jobs alone cannot show whether --jobs was given; run()
    // asks its count().
    m_jobsOption = app.add_option("--jobs", m_jobs, "threads for --each, 1 to 1024 (default: one per processor)")
                       ->type_name("N")
                       ->group("Module list");
    app.add_flag("--quiet", m_quiet, "no progress line and no summary for --each")->group("Module list");
    addOutputOption(app, "--out", m_out, "write the report or the table to a file (default '-': standard output)");
    app.add_flag("--json", m_json, "write one JSON object")->group("Outputs");
    addOutputOption(app, "--png", m_png, "draw the module's curves as an 800 x 600 PNG file");
    app.footer(notes);
}

fit::IdealityBounds DatasheetCommand::bounds() const
{
    fit::IdealityBounds b;
    if (m_bounds.empty())
        return b;
    const std::string &text = m_bounds;
    const std::size_t colon = text.find(':');
    // 'n=0.8:2' has its colon at index 5, so low is the three characters from index 2 and high the
    // rest after the colon. The 'n=' test also ensures the colon is at index 2 or later, so colon
    // - 2 below cannot wrap around.
    if (!text.starts_with("n=") || colon == std::string::npos)
        throw CliError("--bounds: '" + text + "' is not n=LO:HI", ExitStatus::Usage);
    b.low = optionNumber("bounds", text.substr(2, colon - 2), ExitStatus::Usage);
    b.high = optionNumber("bounds", text.substr(colon + 1), ExitStatus::Usage);
    // The condition is written as what must hold and then negated, so a NaN on either side fails
    // it too. An infinite HI passes LO < HI and is stopped by isfinite.
    if (!(b.low > 0 && b.low < b.high && std::isfinite(b.high)))
        throw CliError("--bounds: n=LO:HI needs 0 < LO < HI", ExitStatus::Usage);
    return b;
}

fit::Datasheet DatasheetCommand::datasheet(std::string &moduleName) const
{
    fit::Datasheet s;
    if (!m_library.empty()) {
        if (m_name.empty())
            throw CliError("--library needs --name", ExitStatus::Usage);
        const std::vector<fit::LibraryModule> modules = fit::readModuleLibrary(m_library);
        const std::vector<const fit::LibraryModule *> found = fit::findModules(modules, m_name);
        if (found.empty())
            throw CliError("no module of " + m_library + " is named '" + m_name + "' or holds it in its name",
                           ExitStatus::Failed);
        // A part of a name may fit several modules. The message lists at most 20 of them and
        // counts the rest: 23 matches give 20 names and '… and 3 more'.
        if (found.size() > 1) {
            std::string list;
            for (std::size_t k = 0; k < found.size() && k < 20; ++k)
                list += "\n  " + found[k]->name();
            if (found.size() > 20)
                list += "\n  … and " + std::to_string(found.size() - 20) + " more";
            throw CliError("--name '" + m_name + "' matches " + std::to_string(found.size()) +
                               " modules; give one of them whole:" + list,
                           ExitStatus::Failed);
        }
        // Set before the datasheet is built, so the refusal below can name the module, and handed
        // back to run() for its own messages.
        moduleName = found.front()->name();
        try {
            s = fit::moduleDatasheet(*found.front());
        } catch (const fit::DatasheetRefusal &e) {
            throw CliError(moduleName + " (line " + std::to_string(found.front()->line) + "): " + e.what(),
                           ExitStatus::Failed);
        }
    } else {
        if (!m_name.empty())
            throw CliError("--name needs --library", ExitStatus::Usage);
        // Without a list these five values are required; the first one missing in this order is
        // the one the message names. text points to the optional, so *text tests whether it was
        // given.
        for (const auto &[flag, text] :
             {std::pair{"Isc", &m_Isc}, {"Voc", &m_Voc}, {"Imp", &m_Imp}, {"Vmp", &m_Vmp}, {"cells", &m_cells}})
            if (!*text)
                throw CliError(std::string("--") + flag + " is needed (or --library and --name)", ExitStatus::Usage);
    }
    // Leaves the target as it is when the option was not given, so a list's value or the default
    // of fit::Datasheet stands.
    const auto take = [](const char *flag, const std::optional<std::string> &text, auto &into) {
        if (text)
            into = optionNumber(flag, *text, ExitStatus::Usage);
    };
    take("Isc", m_Isc, s.Isc);
    take("Voc", m_Voc, s.Voc);
    take("Imp", m_Imp, s.Imp);
    take("Vmp", m_Vmp, s.Vmp);
    if (m_cells) {
        const double cells = optionNumber("cells", *m_cells, ExitStatus::Usage);
        // 72 passes, while 72.5 differs from its floor and is refused, as is NaN, which fails
        // every comparison. The range test comes before the cast because converting a double
        // outside int's range is undefined.
        if (!(cells >= 1 && cells <= 1e6 && cells == std::floor(cells)))
            throw CliError("--cells must be a whole number from 1 to 1000000", ExitStatus::Usage);
        s.cells = static_cast<int>(cells);
    }
    take("alpha-sc", m_alphaSc, s.alphaSc);
    take("beta-voc", m_betaVoc, s.betaVoc);
    take("Eg", m_Eg, s.Eg);
    take("dEgdT", m_dEgdT, s.dEgdT);
    // Both options set s.S, so one would silently override the other.
    if (m_S && m_area)
        throw CliError("--S and --area cannot both be given", ExitStatus::Usage);
    take("S", m_S, s.S);
    if (m_area) {
        const double area = optionNumber("area", *m_area, ExitStatus::Usage);
        if (!(area > 0 && std::isfinite(area)))
            throw CliError("--area must be a finite number greater than 0", ExitStatus::Failed);
        // 1e4 turns m^2 into cm^2, and the division gives one cell's share: 1.8 m^2 and 60 cells
        // make 18000 / 60 = 300 cm^2. This needs the final cell count, so it must stay after
        // --cells has been applied.
        s.S = area * 1e4 / s.cells;
    }
    return s;
}

ExitStatus DatasheetCommand::run()
{
    // Read before the --each branch, so malformed bounds are a usage error in both ways of
    // running.
    const fit::IdealityBounds b = bounds();
    // The range is tested only when --jobs was given; the default of m_jobs need not lie within
    // it.
    if (m_jobsOption->count() > 0 && (m_jobs < 1 || m_jobs > maximumJobs))
        throw CliError("--jobs must be between 1 and " + std::to_string(maximumJobs), ExitStatus::Usage);
    if (!m_each.empty()) {
        // The first of these flags that was given, in this order, is named in the error.
        for (const auto &[flag, given] : {std::pair{"--library", !m_library.empty()},
                                          {"--json", m_json},
                                          {"--png", !m_png.empty()},
                                          {"--Isc", m_Isc.has_value()},
                                          {"--Voc", m_Voc.has_value()},
                                          {"--Imp", m_Imp.has_value()},
                                          {"--Vmp", m_Vmp.has_value()},
                                          {"--cells", m_cells.has_value()}})
            if (given)
                throw CliError(std::string(flag) + " cannot go with --each", ExitStatus::Usage);
        return runEach(b);
    }
    if (m_jobsOption->count() > 0 || m_quiet)
        throw CliError("--jobs and --quiet go with --each", ExitStatus::Usage);
    // The report and the PNG bytes would otherwise run into each other in one stream.
    if (Output::isStandardOutput(m_out) && Output::isStandardOutput(m_png))
        throw CliError("--out and --png cannot both write to standard output", ExitStatus::Usage);

    std::string moduleName;
    const fit::Datasheet sheet = datasheet(moduleName);
    // Optional so that the result can be assigned inside the try and used after it; every catch
    // path throws, so it holds a device from there on.
    std::optional<fit::DatasheetDevice> found;
    try {
        found = fit::deviceFromDatasheet(sheet, b);
    } catch (const fit::DatasheetRefusal &e) {
        // A refused value is reworded with the option it comes from, but only when no list module
        // is involved. With one, the message starts with the module's name instead.
        if (e.fault() == fit::DatasheetFault::Value && moduleName.empty())
            throw CliError(optionOf(e.field()) + ' ' + e.rule(), ExitStatus::Failed);
        throw CliError((moduleName.empty() ? std::string() : moduleName + ": ") + e.what(), ExitStatus::Failed);
    }
    const report::DatasheetReport sheetReport{sheet, *found, b};
    std::string text;
    if (m_json) {
        report::Json json = report::datasheetJson(sheetReport);
        // The key is present only when the datasheet came from a list.
        if (!moduleName.empty())
            json["module"] = moduleName;
        text = report::jsonText(json) + '\n';
    } else {
        text = (moduleName.empty() ? std::string() : "module " + moduleName + '\n') + report::datasheetText(sheetReport);
    }
    const std::string png = m_png.empty() ? std::string() : picture(sheet, *found);

    // Opened once everything is computed, so that a refusal leaves the files untouched.
    Output out(m_out);
    // Filled only with --png, and before the report is written, so both outputs exist by the first
    // write.
    std::optional<Output> pngOut;
    if (!m_png.empty())
        pngOut.emplace(m_png);
    out.write(text);
    out.finish();
    if (pngOut) {
        pngOut->write(png);
        pngOut->finish();
    }
    return ExitStatus::Success;
}

ExitStatus DatasheetCommand::runEach(const fit::IdealityBounds &)
{
    // Reached after run() has checked the flags; ends with exit status 1 and needs no bounds, so
    // the parameter has no name.
    throw CliError("--each runs in the full program (mirelka-cli-full)", ExitStatus::Failed);
}

} // namespace cli
