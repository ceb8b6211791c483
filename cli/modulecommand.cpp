/*
 * Solves an array of cells with bypass diodes, shading and reverse breakdown, and writes its
 * report, curve, plot and table of cell operating points. The constructor only stores option
 * texts; run() checks how they combine, converts them into circuit::ArrayParameters, builds the
 * array and solves it once. The outputs all draw on that solution, and the operating points also
 * ask the array again at the voltage of maximum power. Errors of the circuit code name a field,
 * which is translated here into the option the user typed.
 */
#include "cli/modulecommand.h"

#include "circuit/array.h"
#include "circuit/shadefile.h"
#include "cli/drawing.h"
#include "report/figurestext.h"
#include "cli/interruption.h"
#include "report/modulereport.h"
#include "cli/options.h"
#include "cli/output.h"
#include "model/pointstext.h"
#include "platform/textfield.h"

#include <charconv>
#include <iostream>
#include <optional>

namespace cli {

namespace {

// The help's footer. It repeats output columns, units and the meaning of the options by hand, so
// it has to follow changes to them.
constexpr const char *notes =
    "The seven parameters (and --Jo2, --n2) describe one cell at 1000 W/m^2 and T. A module is\n"
    "--cells cells in series, grouped into substrings in series order, each bridged by a bypass\n"
    "diode; a string is --modules modules in series; the device is --strings strings in\n"
    "parallel. Every cell is at --G and --Tcell (translated as --exact translates them) unless\n"
    "the --shade file says otherwise: a CSV table with the header string,module,cell,G[,Tcell]\n"
    "(string and module may be left out for one module), one row per cell that differs,\n"
    "places numbered from 1 in series order, G in W/m^2 (0: no light), Tcell in K (empty: the\n"
    "device's). Each cell has reverse breakdown after Bishop (1988): the shunt current Vd/Rsh\n"
    "grows by a (Vd/Rsh)(1 - Vd/Vbr)^-m, Rsh the cell's at 1000 W/m^2 (a 0: none).\n"
    "An ideal bypass diode holds its substring at -VF or above; --bypass-diode IS,N is a\n"
    "Shockley diode at --Tcell instead, which counts as conducting where it takes more of a\n"
    "further ampere than its cells.\n"
    "Output: the device's seven figures (Eff over the light on all cells), then a line per\n"
    "local maximum of power, per bypass diode conducting at the global maximum (and the\n"
    "current of its string from which it conducts) and for the hottest cell at the global\n"
    "maximum and at short circuit (its voltage and the power it dissipates). --json: Voc, Isc,\n"
    "Pmax, FF, Eff, Roc, Rsc, Vmp, Imp, maxima [{V,I,P}], bypass [{string,module,substring,\n"
    "on_at,conducting}] and hottest. --points: the curve from short to open circuit as V,I\n"
    "(the model's sign, as --exact --points), at least 500 points with every turn-on and\n"
    "maximum among them. --operating: string,module,cell,G,Tcell,V,I,P of every cell at the\n"
    "global maximum (I in the model's sign, P = V I the power it dissipates).\n"
    "Exit status: 0 success, 1 a value outside its domain, an unreadable shade file or an\n"
    "output that cannot be written, 2 a wrong command line (an option's text that is no number).";

// The option a front end names for a field of the device.
const char *optionOf(circuit::Field field)
{
    using circuit::Field;
    // The result starts an error message and the broken rule follows it, so the two bypass diode
    // entries also say which half of IS,N is meant. A new circuit::Field needs a case here.
    switch (field) {
    case Field::Cells:
        return "--cells";
    case Field::Substrings:
        return "--substrings";
    case Field::Modules:
        return "--modules";
    case Field::Strings:
        return "--strings";
    case Field::BypassVoltage:
        return "--bypass";
    case Field::BypassSaturation:
        return "--bypass-diode: IS";
    case Field::BypassIdeality:
        return "--bypass-diode: N";
    case Field::BreakdownFactor:
        return "--breakdown-factor";
    case Field::BreakdownVoltage:
        return "--breakdown-voltage";
    case Field::BreakdownExponent:
        return "--breakdown-exp";
    case Field::Shade:
        return "--shade";
    }
    // For a value without a case: the message then carries the rule alone.
    return "";
}

// A whole number, or -1 (which every count refuses) for a text that is none.
int count(std::string_view text)
{
    // Spaces around the number are dropped first, so " 24 " reads as 24.
    text = platform::trimmed(text);
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over after the digits makes the whole text invalid: "24x" stops at x and gives -1,
    // as do an empty text and a number too large for int. "-2" does parse and comes back as -2, so
    // callers must test the range and not just for -1.
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : -1;
}

// "3" splits the cells evenly; "24,48,24" gives the sizes.
std::vector<int> substrings(const std::string &text, int cells)
{
    if (text.find(',') == std::string::npos) {
        const int n = count(text);
        // Tested before the split, so that evenSubstrings is not asked for zero or fewer parts.
        if (n < 1)
            throw CliError("--substrings must be a count or the sizes in series order, such as 24,48,24",
                           ExitStatus::Failed);
        return circuit::evenSubstrings(cells, n);
    }
    std::vector<int> sizes;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        // For "24,48,24" the commas are at 2 and 5, so the pieces start at 0, 3 and 6. For the
        // last piece comma is npos and the length is far too large, which substr cuts to the end
        // of the text. An unreadable or empty piece goes in as -1 and is left to
        // circuit::checkArray.
        sizes.push_back(count(std::string_view(text).substr(from, comma - from)));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    return sizes;
}

circuit::Bypass bypass(const std::optional<std::string> &vf, const std::optional<std::string> &diode)
{
    // With neither option given, the defaults of circuit::Bypass stand. run() refuses both
    // together; here the diode would otherwise override the kind that --bypass chose.
    circuit::Bypass b;
    if (vf) {
        if (*vf == "none")
            b.kind = circuit::Bypass::Kind::None;
        else
            b.Vf = optionNumber("bypass", *vf);
    }
    if (diode) {
        const std::size_t comma = diode->find(',');
        // Exactly one comma is accepted: "1e-8,1.5" splits at 4 into IS = 1e-8 and N = 1.5, while
        // "1e-8" and "1,2,3" are refused.
        if (comma == std::string::npos || diode->find(',', comma + 1) != std::string::npos)
            throw CliError("--bypass-diode: give the saturation current and the ideality factor as IS,N (A, 1)",
                           ExitStatus::Usage);
        b.kind = circuit::Bypass::Kind::Shockley;
        b.IS = optionNumber("bypass-diode", diode->substr(0, comma));
        b.N = optionNumber("bypass-diode", diode->substr(comma + 1));
    }
    return b;
}

void writeTo(std::optional<Output> &out, const std::string &text)
{
    // An output that was not asked for is an empty optional, and nothing is written.
    if (out) {
        out->write(text);
        out->finish();
    }
}

} // namespace

ModuleCommand::ModuleCommand(CLI::App &app)
{
    addParameterOptions(app, m_texts);
    addSecondDiodeOptions(app, m_Jo2, m_n2, "Cell parameters");
    // --cells is named here because this command adds its own option of that name below, counting
    // the cells of each module; CLI11 refuses a name added twice.
    addConditionOptions(app, m_conditions, "Conditions and temperature model", {"cells"});
    const std::string layout = "Module, strings and bypass diodes";
    app.add_option("--cells", m_cells, "cells in series in each module (needed)")->type_name("N")->group(layout);
    app.add_option("--substrings", m_substrings,
                   "substrings with a bypass diode each (needed): a count\nthat splits the cells evenly, or their "
                   "sizes in series order")
        ->type_name("K|A,B,...")
        ->group(layout);
    app.add_option("--bypass", m_bypass, "the bypass diodes' forward voltage, or none (default 0.5)")
        ->type_name("VF|none")
        ->group(layout);
    app.add_option("--bypass-diode", m_bypassDiode,
                   "Shockley bypass diodes of saturation current IS (A)\nand ideality N, in place of --bypass")
        ->type_name("IS,N")
        ->group(layout);
    app.add_option("--modules", m_modules, "modules in series in each string (default 1)")->type_name("M")->group(layout);
    app.add_option("--strings", m_strings, "strings in parallel (default 1)")->type_name("P")->group(layout);
    const std::string breakdown = "Reverse breakdown";
    app.add_option("--breakdown-factor", m_breakdownFactor,
                   "a, the share of the shunt current in avalanche\nbreakdown (default 0: none)")
        ->type_name("a")
        ->group(breakdown);
    app.add_option("--breakdown-voltage", m_breakdownVoltage, "Vbr, below 0 (default -5.5)")
        ->type_name("V")
        ->group(breakdown);
    app.add_option("--breakdown-exp", m_breakdownExponent, "m, above 0 (default 3.28)")->type_name("m")->group(breakdown);
    app.add_option("--shade", m_shade, "the cells whose G or Tcell differ, a CSV file")->type_name("FILE")->group(layout);
    app.add_flag("--json", m_json, "print one JSON object")->group("Outputs");
    addOutputOption(app, "--points", m_points, "write the exact curve as CSV (V,I)");
    addOutputOption(app, "--png", m_png, "draw the I-V and P-V plot with every maximum as an\n800 x 600 PNG file");
    addOutputOption(app, "--operating", m_operating, "write every cell's operating point at the global\nmaximum as CSV");
    // An option given twice takes its last value instead of being an error: `--cells 60 --cells
    // 72` means 72. The loop reaches only options that already exist, so it has to stay after the
    // last one added.
    for (CLI::Option *option : app.get_options())
        option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.footer(notes);
}

ExitStatus ModuleCommand::run()
{
    // Counts how many outputs go to standard output. More than one would mix their contents, and
    // the count is used again at the end to decide whether the report is printed.
    int toStandardOutput = 0;
    for (const std::string *name : {&m_points, &m_png, &m_operating})
        toStandardOutput += Output::isStandardOutput(*name);
    if (toStandardOutput > 1)
        throw CliError("only one of --points, --png and --operating can write to standard output", ExitStatus::Usage);
    // Checked by hand, so a missing option is a usage error with this message before any number is
    // read.
    if (m_cells.empty() || m_substrings.empty())
        throw CliError(std::string(m_cells.empty() ? "--cells" : "--substrings") + " is needed", ExitStatus::Usage);
    if (m_bypass && m_bypassDiode)
        throw CliError("--bypass and --bypass-diode exclude each other", ExitStatus::Usage);

    circuit::ArrayParameters p;
    // The cell, its temperature model and the conditions come from the options shared with other
    // commands; the layout is filled in separately below.
    const model::DeviceParameters device = deviceAt(cellParameters(m_texts), m_conditions);
    p.cell = device.cell;
    p.second = readSecondDiode(m_Jo2, m_n2);
    p.temperature = device.temperature;
    p.G = device.conditions.G;
    p.Tcell = device.conditions.Tcell;
    p.bypass = bypass(m_bypass, m_bypassDiode);
    // A breakdown value that was not given keeps the default from circuit::ArrayParameters.
    if (m_breakdownFactor)
        p.breakdown.a = optionNumber("breakdown-factor", *m_breakdownFactor);
    if (m_breakdownVoltage)
        p.breakdown.Vbr = optionNumber("breakdown-voltage", *m_breakdownVoltage);
    if (m_breakdownExponent)
        p.breakdown.m = optionNumber("breakdown-exp", *m_breakdownExponent);
    // An optional, because the array is built inside the try block but used long after it.
    std::optional<circuit::Array> array;
    try {
        // The order matters: the cell count must be valid before the substrings divide it, and the
        // layout must be complete and checked before the shade file is read against it.
        p.layout.cells = count(m_cells);
        if (p.layout.cells < 1)
            throw circuit::CircuitError(circuit::Field::Cells, std::string("must ") + model::cellsRule);
        p.layout.substrings = substrings(m_substrings, p.layout.cells);
        p.layout.modules = m_modules ? count(*m_modules) : 1;
        p.layout.strings = m_strings ? count(*m_strings) : 1;
        circuit::checkArray(p);
        // The name that stands for standard output elsewhere makes --shade read standard input.
        if (!m_shade.empty())
            p.shade = Output::isStandardOutput(m_shade) ? circuit::readShade(std::cin, "standard input", p.layout)
                                                        : circuit::readShadeFile(m_shade, p.layout);
        array.emplace(p);
    } catch (const circuit::CircuitError &e) {
        // Names the option before the rule, as in "--cells must ...". These values were readable
        // but outside their domain, hence Failed and not Usage.
        throw CliError(std::string(optionOf(e.field())) + " " + e.rule(), ExitStatus::Failed);
    }
    // Installed only now, so that until here, for instance while a shade table is read from
    // standard input, Ctrl+C still ends the program directly.
    catchInterruption();
    const circuit::ArraySolution solution = array->solve();
    // A Ctrl+C during the solution takes effect here at the latest, before any output is opened.
    stopIfInterrupted();
    // Multiplied as long long, since three int counts can pass the range of int. The cap keeps the
    // cast valid: 72 * 1000 * 100000 = 7.2e9 cells would be passed on as 1e9.
    const long long cells = static_cast<long long>(p.layout.cells) * p.layout.modules * p.layout.strings;
    const std::vector<std::string> warnings =
        report::figureWarnings(solution.figures, cells > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(cells));

    // Opened once everything is computed, so that a refusal leaves the files untouched.
    std::optional<Output> points, png, operating;
    if (!m_points.empty())
        points.emplace(m_points);
    if (!m_png.empty())
        png.emplace(m_png);
    if (!m_operating.empty())
        operating.emplace(m_operating);
    writeTo(points, model::curveTableHeader() + model::curveTableRows(solution.curve));
    if (png) {
        std::vector<model::CurvePoint> maxima;
        for (const circuit::PowerMaximum &m : solution.maxima) {
            // The global maximum is left out because the plot also gets the figures, which hold
            // it. The current changes sign to match the curve's: a maximum at I = 5 is drawn at
            // -5.
            if (!m.global)
                maxima.push_back({m.V, -m.I});
        }
        writeTo(png, drawing().modulePlotPng(solution.curve, solution.figures, maxima));
    }
    if (operating) {
        operating->write(report::operatingTableHeader());
        // Without a maximum there is no voltage to evaluate the cells at, so the table is its
        // header alone.
        if (!solution.maxima.empty()) {
            const std::vector<circuit::CellOperatingPoint> at = array->operatingPoints(solution.figures.Vmp);
            // Rows are turned into text 65536 at a time, which bounds the size of each text and
            // lets Ctrl+C act between slices. 150000 cells take three slices starting at 0, 65536
            // and 131072, and std::min ends the last one at 150000.
            constexpr std::size_t slice = 1 << 16;
            for (std::size_t first = 0; first < at.size(); first += slice) {
                stopIfInterrupted();
                operating->write(report::operatingTableRows(std::vector<circuit::CellOperatingPoint>(
                    at.begin() + static_cast<std::ptrdiff_t>(first),
                    at.begin() + static_cast<std::ptrdiff_t>(std::min(at.size(), first + slice)))));
            }
        }
        // Reached only after every slice is written; an interruption leaves the loop by an
        // exception and skips it.
        operating->finish();
    }
    // Printed before the early return below, so warnings appear even when the report does not.
    for (const std::string &warning : warnings)
        printError("warning: " + warning);
    // Standard output already carries the curve, the picture or the cell table, so the report is
    // dropped, with --json as well.
    if (toStandardOutput > 0)
        return ExitStatus::Success;
    Output out("-");
    out.write(m_json ? report::jsonText(report::moduleJson(solution)) + '\n' : report::moduleText(solution));
    out.finish();
    return ExitStatus::Success;
}

} // namespace cli
