/*
 * Runs one characteristic and writes what the command line asked for. The constructor binds the
 * options to members, which run() reads once parsing is over. run() checks the options, turns the
 * parameter texts into numbers, opens the outputs, computes through computeRun and then writes
 * points, chart and figures in that order. With --exact it hands over to runExact before an output
 * is opened here. A failed computation still passes through the writing of points and chart before
 * the status says so.
 */
#include "cli/runcommand.h"

#include "cli/options.h"
#include "cli/output.h"
#include "cli/runcomputation.h"
#include "model/pointstext.h"
#include "platform/limitedexp.h"
#include "report/figurestext.h"

#include <optional>

namespace cli {

namespace {

constexpr const char *notes =
    "Numbers are read as the window reads its fields, with '.' as the decimal separator.\n"
    "FILE '-' is standard output, where the output then takes the place of the figures\n"
    "(one output at most). A file is written under a temporary name beside it and renamed\n"
    "into place when complete: a command line or parameter that cannot be read leaves it\n"
    "untouched. A run that fails part-way still writes the points and the chart it swept.\n"
    "With --exact the seven parameters describe one cell at 1000 W/m^2 and T; --G and --Tcell\n"
    "put it at another irradiance and temperature (De Soto et al. 2006: Jph follows G and\n"
    "alpha, Jo follows Tcell and the band gap Eg, Rsh follows 1000/G, the thermal voltage\n"
    "Tcell), and --cells N makes a module of N such cells in series: its figures and curve\n"
    "are the module's (voltages N times the cell's, Eff over the area N S). --json adds\n"
    "\"conditions\" (G, Tcell, cells and the translated cell's Jo, Jph, Rsh) only when one of\n"
    "--G, --Tcell, --cells, --Eg, --dEgdT, --alpha is given.\n"
    "Exit status: 0 success, 1 a failed run or an output that cannot be written (message on\n"
    "standard error), 2 a wrong command line (with a usage line).";

} // namespace

RunCommand::RunCommand(CLI::App &app)
{
    addParameterOptions(app, m_texts);
    addOutputOption(app, "--points", m_points, "write every swept point as CSV (V,I,converged)");
    addOutputOption(app, "--png", m_png, "draw the 250 x 250 chart as a PNG file");
    app.add_flag("--json", m_json, "print the figures as one JSON object")->group("Outputs");
    addExactOptions(app, m_exact);
    app.footer(notes);
}

ExitStatus RunCommand::run()
{
    checkExactOptions(m_exact);
    const bool pointsToStdout = Output::isStandardOutput(m_points);
    const bool pngToStdout = Output::isStandardOutput(m_png);
    if (pointsToStdout && pngToStdout)
        throw CliError("--points and --png cannot both write to standard output", ExitStatus::Usage);
    // Read before an output is opened, so that a parameter that cannot be read leaves existing
    // files alone.
    const model::CellParameters p = cellParameters(m_texts);
    if (m_exact.enabled)
        return runExact(p, m_exact, {m_points, m_png, m_json});

    // Opened before computing, so that a name that cannot be written fails before the work.
    std::optional<Output> points;
    std::optional<Output> png;
    // An empty optional stands for an output not asked for; computeRun gets the same answer
    // through has_value() and then neither keeps points nor draws.
    if (!m_points.empty())
        points.emplace(m_points);
    if (!m_png.empty())
        png.emplace(m_png);

    const RunComputation c = computeRun(p, points.has_value(), png.has_value());
    if (c.expOverflowed)
        printNote(model::gridSearchContinued(fp::expOverflowMessage));
    // A failed sweep arrives as an empty outcome, not as an exception, so control goes on to the
    // outputs below.
    if (!c.outcome) {
        printError(model::gridSearchStopped(c.failure)); // before the outputs, so that it is told even when one fails
        if (c.unreachable)
            printNote("the grid search reaches currents between -5.5 mA and 5 mA only: --exact solves any cell");
    }
    if (points) {
        points->write(model::pointsTable(c.points));
        points->finish();
    }
    // The points are finished by now, so a chart that cannot be written does not cost them.
    if (png) {
        png->write(c.chart->pngBytes());
        png->finish();
    }
    // Has to stay ahead of the figures, which dereference the outcome.
    if (!c.outcome)
        return ExitStatus::Failed;
    // Standard output already carries the CSV or the PNG; figures after it would corrupt it.
    if (pointsToStdout || pngToStdout)
        return ExitStatus::Success;
    Output figures("-");
    figures.write(m_json ? report::jsonText(report::figuresJson(*c.outcome)) + '\n'
                         : report::figuresText(c.outcome->figures, separator));
    figures.finish();
    return ExitStatus::Success;
}

} // namespace cli
