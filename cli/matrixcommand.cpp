/*
 * Computes the whole table of conditions for one device and writes it as CSV or JSON, with a plot
 * on request. The constructor binds the options to members, which stay texts until run() turns
 * them into a device. run() then computes the complete matrix, and the table and the plot are both
 * made from that one result.
 */
#include "cli/matrixcommand.h"

#include "cli/drawing.h"
#include "cli/options.h"
#include "cli/output.h"
#include "model/conditions.h"
#include "report/matrixtext.h"

#include <optional>

namespace cli {

namespace {

// Shown below the options as the help's footer. The 7 irradiances times 4 temperatures behind the
// 28 are spelled out by hand, so this text has to follow any change to the table.
constexpr const char *notes =
    "The seven parameters describe one cell at 1000 W/m^2 and T. The device - the cell, or a\n"
    "module of --cells such cells in series - is solved exactly (as mirelka-cli --exact does)\n"
    "at G = 100, 200, 400, 600, 800, 1000, 1100 W/m^2 and Tcell = 288.15, 298.15, 323.15,\n"
    "348.15 K (15, 25, 50, 75 °C), all 28 conditions, G ascending and Tcell within each G.\n"
    "IEC 61853-1 leaves six of them out: 1100 W/m^2 at 288.15 K, 400 W/m^2 at 348.15 K, 100\n"
    "and 200 W/m^2 at 323.15 and 348.15 K; they are computed all the same. The cell follows G\n"
    "and Tcell as in De Soto et al. 2006 (see mirelka-cli --help).\n"
    "Output: the header G,Tcell,Voc,Isc,Pmax,FF,Eff,Vmp,Imp and one row per condition, numbers\n"
    "as the shortest text that reads back to the same double (the module's figures: voltages\n"
    "N times the cell's, Eff over the area N S). --json writes one object instead: \"rows\" and\n"
    "the temperature coefficients, the slopes of straight lines fitted to the four\n"
    "temperatures at 1000 W/m^2: alpha_Isc, beta_Voc, gamma_Pmax relative to the value at\n"
    "298.15 K (1/K) and alpha_Isc_abs (A/K), beta_Voc_abs (V/K), gamma_Pmax_abs (W/K).\n"
    "Exit status: 0 success, 1 a value outside its domain or an output that cannot be\n"
    "written, 2 a wrong command line.";

} // namespace

MatrixCommand::MatrixCommand(CLI::App &app)
{
    addParameterOptions(app, m_texts);
    addConditionOptions(app, m_conditions, "Module and temperature model", {"G", "Tcell"});
    addOutputOption(app, "--out", m_out, "write the table to a file (default '-': standard output)");
    app.add_flag("--json", m_json, "write one JSON object with the temperature coefficients")->group("Outputs");
    addOutputOption(app, "--png", m_png, "draw Pmax and Eff against G, a line per Tcell, as an 800 x 600 PNG file");
    app.footer(notes);
}

ExitStatus MatrixCommand::run()
{
    // --out is "-" unless given, so `--png -` on its own is refused too: a picture on standard
    // output needs --out with a file name.
    if (Output::isStandardOutput(m_out) && Output::isStandardOutput(m_png))
        throw CliError("--out and --png cannot both write to standard output", ExitStatus::Usage);
    const model::DeviceParameters device = deviceAt(cellParameters(m_texts), m_conditions);
    warnOfCelsius(device);
    const model::ConditionsMatrix matrix = model::conditionsMatrix(device);

    // Opened once everything is computed, so that a refusal leaves the files untouched.
    Output out(m_out);
    // Constructed only when a picture is asked for, and before the table is written, so that both
    // outputs exist before either gets any text.
    std::optional<Output> png;
    if (!m_png.empty())
        png.emplace(m_png);
    out.write(m_json ? report::jsonText(report::matrixJson(matrix)) + '\n' : report::matrixTable(matrix));
    out.finish();
    if (png) {
        // The drawing code is reached only here, so a run without --png does not need it. By now
        // the table is finished and stays even if drawing fails.
        png->write(drawing().matrixPlotPng(matrix));
        png->finish();
    }
    return ExitStatus::Success;
}

} // namespace cli
