/*
 * Gives the figures of measured curves, either of one file or of each curve in a manifest. run()
 * takes exactly one of the two ways: a single FILE ends in text or a JSON object, while --each
 * hands over to runEach, which writes a CSV row per curve. Both read with the same options and
 * pass the currents through generated() before the figures are computed. They differ on failure: a
 * single curve that yields no figures ends the command with an error, whereas in a manifest it
 * only fills that row's error column.
 */
#include "cli/curvecommand.h"

#include "report/measuredfiguresreport.h"
#include "cli/options.h"
#include "cli/output.h"
#include "fit/curvemanifest.h"
#include "fit/measuredfigures.h"
#include "platform/textfield.h"
#include "platform/numbertext.h"

namespace cli {

namespace {

constexpr const char *notes =
    "The figures of the measured points themselves, with no model (as IEC 60904-1 reads them):\n"
    "Isc and Rsc from a straight line through the points within a tenth of Voc of 0 V, Voc and\n"
    "Roc from a line with a second-degree term through the points within a tenth of Isc of\n"
    "0 A, Pmax, Vmp and Imp from a polynomial of the fourth degree through the points down to\n"
    "95 % of the largest power, FF = Pmax / (Voc Isc). Each comes with its standard\n"
    "uncertainty from the scatter of its points about that local fit, and the number of points\n"
    "it used. FILE is read as 'fit' reads it. --each MANIFEST (rows file,G,T) writes a CSV row\n"
    "per curve: file,G,T, each figure with _err and _points, and error (a curve that cannot\n"
    "be read keeps its row, empty but for its message).\n"
    "Exit status: 0 success, 1 an unreadable curve, a curve that delivers no power or does not\n"
    "reach its maximum power point, or an output that cannot be written, 2 a wrong command line.";

// Returns the currents with their sign turned, one for each point: -0.03 A becomes 0.03 A. The
// curve itself stays as read, and its V still pairs with the result index by index.
std::vector<double> generated(const fit::MeasuredCurve &curve)
{
    std::vector<double> I(curve.I.size());
    for (std::size_t k = 0; k < I.size(); ++k)
        I[k] = -curve.I[k];
    return I;
}

} // namespace

CurveCommand::CurveCommand(CLI::App &app)
{
    app.add_option("FILE", m_file, "the measured curve, a text table ('-': standard input)")->type_name("");
    app.add_option("--each", m_each,
                   "the figures of every curve a CSV file of file,G,T rows\nlists, one CSV row per curve")
        ->type_name("MANIFEST");
    addCurveOptions(app, m_reading);
    app.add_flag("--json", m_json, "print the figures as one JSON object")->group("Outputs");
    addOutputOption(app, "--out", m_out, "write the figures there (default: standard output)");
    app.footer(notes);
}

ExitStatus CurveCommand::run()
{
    // The two tests are equal when both texts are empty or both are given, so this one comparison
    // refuses neither and both.
    if (m_file.empty() == m_each.empty())
        throw CliError("give FILE or --each MANIFEST", ExitStatus::Usage);
    const fit::ReadOptions reading = curveReadOptions(m_reading);
    if (!m_each.empty())
        return runEach(reading);

    const fit::MeasuredCurve curve = readMeasuredCurve(m_file, reading);
    fit::MeasuredFigures figures;
    try {
        figures = fit::measuredFigures(curve.V, generated(curve));
    } catch (const fit::FiguresError &e) {
        // The message is prefixed with its source, and '-' is shown as standard input.
        throw CliError((Output::isStandardOutput(m_file) ? std::string("standard input") : m_file) + ": " + e.what(),
                       ExitStatus::Failed);
    }
    // The output is opened after the figures exist, so a refused curve leaves an existing file as
    // it was.
    Output out(m_out);
    if (m_json) {
        report::Json json = report::Json::object();
        json["file"] = m_file;
        json["points"] = curve.V.size();
        json["sign"] = fit::currentSignName(curve.sign);
        report::addMeasuredFiguresJson(json, figures);
        json["warnings"] = curve.warnings;
        out.write(report::jsonText(json) + '\n');
    } else {
        out.write(report::measuredFiguresText(figures));
    }
    out.finish();
    return ExitStatus::Success;
}

ExitStatus CurveCommand::runEach(const fit::ReadOptions &reading)
{
    if (m_json)
        throw CliError("--each writes CSV rows; --json is for one FILE", ExitStatus::Usage);
    const std::vector<fit::ManifestEntry> entries = fit::readManifest(m_each);
    Output out(m_out);
    out.write("file,G,T," + report::measuredFiguresCsvHeader() + ",error\n");
    for (const fit::ManifestEntry &entry : entries) {
        std::string row =
            platform::csvField(entry.file) + ',' + fp::shortestText(entry.G) + ',' + fp::shortestText(entry.T) + ',';
        // An exception derived from std::exception becomes this row's error text and the loop goes
        // on, so the run still returns Success when some curves have failed.
        try {
            const fit::MeasuredCurve curve = fit::readCurveFile(entry.path, reading);
            printCurveWarnings(curve);
            // The right side is evaluated before anything is appended: when measuredFigures
            // throws, row still ends after T and the catch can add the empty columns. The last
            // comma leaves the error column empty.
            row += report::measuredFiguresCsv(fit::measuredFigures(curve.V, generated(curve))) + ",";
        } catch (const std::exception &e) {
            row += report::emptyMeasuredFiguresCsv() + ',' + platform::csvField(e.what());
        }
        out.write(row + '\n');
    }
    out.finish();
    return ExitStatus::Success;
}

} // namespace cli
