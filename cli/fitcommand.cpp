/*
 * Turns the option texts of the fit command into fit options, reads the measured curves, runs the
 * fit and writes residual rows, a picture or a report. The constructor binds the options to
 * members, so parsing has to come before run(), which checks how the options combine, converts the
 * texts and then fits one FILE itself or hands over to runEach or runConditions. On all three
 * paths the outputs are opened before the fit, and interruptions are caught from then on. A failed
 * fit leaves as a CliError that carries the exit status.
 */
#include "cli/fitcommand.h"

#include "cli/curveoptions.h"
#include "cli/drawing.h"
#include "cli/interruption.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/progressline.h"
#include "fit/conditionsfit.h"
#include "fit/curvefit.h"
#include "fit/curvemanifest.h"
#include "fit/fiteach.h"
#include "fit/curvereader.h"
#include "fit/figureerrors.h"
#include "model/cellmodel.h"
#include "model/conditions.h"
#include "model/conditiontable.h"
#include "model/exactcell.h"
#include "model/twodiodecell.h"
#include "platform/numbertext.h"
#include "report/eachrows.h"
#include "report/figurestext.h"
#include "report/fitreport.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <optional>
#include <tuple>

namespace cli {

namespace {

// Passed to the help as its footer. The limits quoted here (6 points, 200 K, 1e12 ohm) are plain
// text that nothing ties to the code enforcing them, so a change there has to be repeated here by
// hand.
constexpr const char *notes =
    "FILE holds a voltage and a current column separated by commas, semicolons, tabs or\n"
    "blanks; '#' comment lines, CRLF or LF and a UTF-8 byte order mark are fine, as are\n"
    "unsorted and repeated voltages; at least 6 points. A header line's names choose the\n"
    "columns (V, U, Voltage, Spannung, Tension; I, Current, Strom, Courant) and its units\n"
    "scale them ('I (mA)', 'U / mV'; else V and A); more than two columns need such names or\n"
    "--columns. Rows split by ';' or tabs may use the decimal comma. Lines above the table\n"
    "are skipped; an irradiance or temperature among them is reported. The current may be\n"
    "positive where the cell delivers power (generated) or negative there (the model's sign,\n"
    "as --points writes it): its trend against the voltage tells which, unless\n"
    "--current-sign says. --S, --T and --fix values are read\n"
    "as the window reads its fields; temperatures are in kelvin (one below 200 K is warned of).\n"
    "The figures carry their standard uncertainties, propagated from the covariance of the\n"
    "parameters (figures_err in JSON; with --conditions, the figures at the reference).\n"
    "Warnings (a parameter the data hardly determine, a fit that did not converge, a curve\n"
    "that never crosses zero current, a file's conditions other than the fit's) go to standard\n"
    "error. A fit that ends where no cell is (Rs beyond 1e12 ohm, an RMSE or figure that is\n"
    "not a number) has failed.\n"
    "An output FILE '-' is standard output, in place of the report (one output at most).\n"
    "--model two-diode adds a second diode, Jo2 and n2 (n <= n2, both within [1, 2] unless\n"
    "--bounds says otherwise). --dark fits a curve measured without light: Jph is 0, the\n"
    "currents are compared as logarithms, the current's sign is told as a lit curve's is, and\n"
    "--png draws |I| on a logarithmic axis over the residuals in % as the fit compares them\n"
    "(100 (ln|I_fit| - ln|I|)). A curve that delivers no power is fitted so too, with a note.\n"
    "--conditions fits one device to every curve of the manifest at once, each at its G and\n"
    "T: the parameters are one cell's at 1000 W/m^2 and --T, translated to each curve's\n"
    "conditions as --exact translates them (--Eg, --dEgdT, --alpha); a line per curve gives\n"
    "its RMSE. FILE with --G and --Tcell (Tcell defaults to T, G to 1000) is that fit of one\n"
    "curve. A fit across conditions is a one-diode fit of lit curves.\n"
    "Exit status: 0 success, 1 an unreadable curve, a failed fit or an output that cannot be\n"
    "written (message on standard error), 2 a wrong command line, 130 interrupted.";

// Rows are written in blocks of this size, and an interruption is looked for before each block.
constexpr std::size_t residualRowsAtOnce = 4096;

// A fit that fails on a curve whose sign was guessed may have fitted the mirror image.
std::string signHint(const fit::MeasuredCurve &curve)
{
    // A sign given by the user was not guessed, so there is nothing to suggest.
    if (curve.signForced)
        return {};
    const fit::CurrentSign other =
        curve.sign == fit::CurrentSign::Generated ? fit::CurrentSign::Model : fit::CurrentSign::Generated;
    return std::string("; if the file's current has the other sign, give --current-sign ") + fit::currentSignName(other);
}

// The two overloads let fitOrFail reach the warnings of either result type. They return
// references, so a warning changed through them is changed in the result itself.
fit::FitResult &fitOf(fit::FitResult &result)
{
    return result;
}

fit::FitResult &fitOf(fit::ConditionsFitResult &result)
{
    return result.fit;
}

// Runs a fit of `curve` (of many curves: `curve` empty), stopped by an interruption; a fit that
// did not converge, or converged where no cell is (a failure), is told of the other sign.
template <class Fit>
auto fitOrFail(const fit::MeasuredCurve &curve, const Fit &fitting)
{
    // An empty curve stands for a fit of many curves, where no single file's sign could be named;
    // the message then stays as it is.
    const auto hinted = [&](const std::string &message) {
        return curve.V.empty() ? message : message + signHint(curve);
    };
    try {
        auto result = fitting();
        // The warning is recognised by how its text begins. If the fit words it differently, the
        // hint about the sign silently disappears, so the two texts have to change together.
        for (std::string &warning : fitOf(result).warnings)
            if (warning.starts_with("the fit did not converge"))
                warning = hinted(warning);
        return result;
    } catch (const fit::FitCancelled &) {
        // A cancelled fit normally means that the progress callback saw an interruption, and this
        // call then ends the command. The rethrow below covers a cancellation without one.
        stopIfInterrupted();
        throw;
    } catch (const fit::FitFailed &e) {
        // The failure becomes a CliError, so that the command ends with the status for a failed
        // fit and the message carries the hint.
        throw CliError(hinted(e.what()), ExitStatus::Failed);
    }
}

// The warning for a file whose metadata give conditions other than those of a plain fit
// (1000 W/m² and --T; a dark curve's temperature alone), naming the options that fit there.
std::optional<std::string> otherConditions(const fit::MeasuredCurve &curve, const fit::FitOptions &options)
{
    // A dark fit has no use for the irradiance, so a difference in G counts for lit curves alone.
    // The comparisons are exact: a file at 300.1 K differs from a fit at 300 K.
    const bool otherG = !options.dark && curve.irradiance && *curve.irradiance != model::cell::referenceIrradiance;
    const bool otherT = curve.temperature && *curve.temperature != options.T;
    if (!otherG && !otherT)
        return std::nullopt;
    std::string file = "the file gives ";
    // The comma is added only when a temperature follows, so a file with G alone reads "G 800
    // W/m^2" with nothing trailing.
    if (curve.irradiance && !options.dark)
        file += "G " + fp::shortestText(*curve.irradiance) + " W/m^2" + (curve.temperature ? ", " : "");
    if (curve.temperature)
        file += "T " + fp::shortestText(*curve.temperature) + " K";
    // Reading the temperature without a test is valid here: for a dark fit otherG is false, so
    // this point is reached only when otherT is true, which requires a temperature.
    if (options.dark)
        return file + " but the fit is at T " + fp::shortestText(options.T) + " K; --T " +
               fp::shortestText(*curve.temperature) + " fits at the file's temperature";
    // Builds the options that repeat the file's conditions. A file with G 800 and T 320 gives "--G
    // 800 --Tcell 320"; with the temperature alone there is no leading blank. Both values are
    // named even if just one of them differs from the fit's.
    std::string given;
    if (curve.irradiance)
        given += "--G " + fp::shortestText(*curve.irradiance);
    if (curve.temperature)
        given += std::string(given.empty() ? "" : " ") + "--Tcell " + fp::shortestText(*curve.temperature);
    return file + " but the fit is at G 1000 W/m^2, T " + fp::shortestText(options.T) + " K; " + given +
           " fit at the file's conditions";
}

// The fitted index named before the '=' of an item, refused when the model has no such parameter.
std::size_t namedParameter(const std::string &flag, const std::string &item, fit::DiodeModel diodes, const char *form)
{
    // Without a '=' the position is npos and substr returns the whole item. "Jo" alone would then
    // still be found as a name, which is why the test below looks at the position as well as the
    // index.
    const std::size_t equals = item.find('=');
    const auto k = fit::fittedIndex(item.substr(0, equals));
    if (equals == std::string::npos || !k)
        throw CliError(flag + ": '" + item + "' is not " + form + " with NAME one of Jo, Jph, Rs, Rsh, n" +
                           (diodes == fit::DiodeModel::Two ? ", Jo2, n2" : ""),
                       ExitStatus::Usage);
    // The fitted parameters are ordered with the one-diode ones first, so an index from
    // oneDiodeCount on belongs to the second diode.
    if (*k >= fit::oneDiodeCount && diodes != fit::DiodeModel::Two)
        throw CliError(flag + ": " + fit::fittedName(*k) + " needs --model two-diode", ExitStatus::Usage);
    return *k;
}

// Turns the --fix items into values indexed by fitted parameter; parameters not named stay unset.
// For "n=1.3" the '=' is at 1 and the text from 2 on, "1.3", is read as the number. If a name is
// repeated, the last item wins.
fit::HeldValues heldValues(const std::vector<std::string> &held, fit::DiodeModel diodes)
{
    fit::HeldValues values;
    for (const std::string &item : held) {
        const std::size_t k = namedParameter("--fix", item, diodes, "NAME=VALUE");
        // The search for '=' cannot fail here, because namedParameter has already refused an item
        // without one.
        values[k] = optionNumber("fix", item.substr(item.find('=') + 1));
    }
    return values;
}

// Turns the --bounds items into ranges indexed by fitted parameter, a repeated name taking the
// last range. For "n=1:1.5" the range text is "1:1.5", the colon is at 1, and the ends are 1 and
// 1.5. Whether LO lies below HI is not compared here.
fit::Bounds bounds(const std::vector<std::string> &items, fit::DiodeModel diodes)
{
    fit::Bounds bounds;
    for (const std::string &item : items) {
        const std::size_t k = namedParameter("--bounds", item, diodes, "NAME=LO:HI");
        const std::string range = item.substr(item.find('=') + 1);
        const std::size_t colon = range.find(':');
        if (colon == std::string::npos)
            throw CliError("--bounds: '" + item + "' is not NAME=LO:HI", ExitStatus::Usage);
        bounds[k] =
            fit::Bound{optionNumber("bounds", range.substr(0, colon)), optionNumber("bounds", range.substr(colon + 1))};
    }
    return bounds;
}

// The number of cells in series as --cells gives it, checked as the exact mode checks it.
int cellsInSeries(const std::optional<std::string> &text)
{
    model::ConditionTexts texts;
    for (std::size_t i = 0; i < model::conditionFields.size(); ++i) {
        if (std::string_view(model::conditionFields[i].name) == "cells")
            texts[i] = text;
    }
    return deviceAt({}, texts).conditions.cells;
}

void writeResiduals(Output &out, const fit::MeasuredCurve &curve, const model::ExactDevice &device)
{
    out.write("V,I,I_fit,residual\n");
    // The end of the last block is cut to the number of points: 10000 points give the blocks 0 to
    // 4096, 4096 to 8192 and 8192 to 10000. A curve without points gives the header alone.
    for (std::size_t first = 0; first < curve.V.size(); first += residualRowsAtOnce) {
        stopIfInterrupted();
        out.write(report::residualRows(curve, device, first, std::min(curve.V.size(), first + residualRowsAtOnce)));
    }
    out.finish();
}

} // namespace

// Registers the options with references to this object's members, which CLI11 fills while parsing,
// so the command has to stay alive and in place until the parsing is done. Defaults are the
// members' initial values.
FitCommand::FitCommand(CLI::App &app)
{
    CLI::Option *file =
        app.add_option("FILE", m_file, "the measured curve, a text table ('-': standard input)")->type_name("");
    CLI::Option *each =
        app.add_option("--each", m_each,
                       "fit every curve a CSV file of file,G,T rows lists, each\nwith its T; one CSV row per curve")
            ->type_name("MANIFEST")
            ->group("Many curves");
    CLI::Option *conditions =
        app.add_option("--conditions", m_conditions,
                       "fit one device to every curve a CSV file of file,G,T\nrows lists, each at its G and T")
            ->type_name("MANIFEST")
            ->group("Many curves");
    // The three sources of curves shut each other out in pairs, so at most one of them is set when
    // run() starts. That one of them is present at all is checked in run().
    file->excludes(each);
    each->excludes(file);
    file->excludes(conditions);
    conditions->excludes(file);
    each->excludes(conditions);
    conditions->excludes(each);
    app.add_option("--jobs", m_jobs, "with --each: threads fitting curves, 1 to 1024 (default:\none per processor)")
        ->type_name("N")
        ->group("Many curves");
    addOutputOption(app, "--out", m_out, "with --each: write the rows there (default: standard\noutput)")
        ->group("Many curves");
    app.add_flag("--quiet", m_quiet, "with --each or --conditions: no progress line on\nstandard error")
        ->group("Many curves");
    // The default shown in the help is read from the member at registration, so its initial value
    // is the one place to change it. TakeLast lets a repeated option override the earlier one,
    // where CLI11 would otherwise report an error.
    const auto addParameter = [&app](const model::ParameterField &field, std::string &text) {
        return app
            .add_option(std::string("--") + field.name, text,
                        std::string(field.description) + ", " + field.unit + " (default " + text + ")")
            ->type_name("TEXT")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->group("The measurement");
    };
    // The first and last entries of parameterFields are taken to be S and T. The option names come
    // from the table, so a new order there would bind other names to these members.
    addParameter(model::parameterFields.front(), m_S);
    // The option is kept because m_T always holds a text; only its count tells a --T that was
    // typed from the default.
    m_TOption = addParameter(model::parameterFields.back(), m_T);
    app.add_option(
           "--cells",
           m_cells, "cells in series the curve was measured on (default 1):\nthe parameters are one cell's, the figures the module's")
        ->type_name("N")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group("The measurement");
    addCurveOptions(app, m_reading);
    // "cells" is left out because --cells is registered above with a help text of its own. Its
    // slot in m_conditionTexts therefore stays empty, and the number reaches the device through
    // cellsInSeries.
    addConditionOptions(app, m_conditionTexts, "Conditions (FILE's, or the model of --conditions)", {"cells"});
    app.add_option("--fix", m_held, "hold Jo, Jph, Rs, Rsh or n (Jo2, n2) at a value\n(repeatable)")
        ->type_name("NAME=VALUE")
        ->group("The fit");
    // The empty description keeps the validator's list of values out of the help, where the type
    // name already shows both. The check also lets run() treat anything but "two-diode" as one
    // diode.
    app.add_option("--model", m_model, "one-diode (default) or two-diode: a second diode, Jo2\nand n2")
        ->type_name("one-diode|two-diode")
        ->check(CLI::IsMember({"one-diode", "two-diode"}).description(""))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group("The fit");
    app.add_flag("--dark", m_dark, "a dark curve: Jph held at 0, currents compared as\nlogarithms")->group("The fit");
    app.add_option(
           "--bounds", m_bounds,
           "keep a fitted parameter within [LO, HI] (repeatable;\ntwo-diode: n and n2 within [1, 2] unless given)")
        ->type_name("NAME=LO:HI")
        ->group("The fit");
    addOutputOption(app, "--residuals", m_residuals, "write V,I,I_fit,residual as CSV (currents in the\nfile's sign)");
    addOutputOption(app, "--png", m_png,
                    "draw the measured points, the fit and the residuals as\nan 800 x 600 PNG file");
    app.add_flag("--json", m_json, "print the fit as one JSON object")->group("Outputs");
    app.footer(notes);
}

// Checks the combinations of options first, then converts their texts, and only then opens files
// or reads curves, so a wrong command line fails before any work is done. What follows the two
// hand-overs is the plain fit of one FILE.
ExitStatus FitCommand::run()
{
    if (m_file.empty() && m_each.empty() && m_conditions.empty())
        throw CliError("a FILE, --each MANIFEST or --conditions MANIFEST is required", ExitStatus::Usage);
    // Tells whether a condition was typed, whatever its value. A name that is not in the table
    // simply gives false, so a misspelt name here would go unnoticed.
    const auto given = [this](std::string_view name) {
        for (std::size_t i = 0; i < model::conditionFields.size(); ++i)
            if (model::conditionFields[i].name == name)
                return m_conditionTexts[i].has_value();
        return false;
    };
    // --G or --Tcell alone is enough to turn the fit of one FILE into a fit across conditions with
    // a single curve.
    const bool atGivenConditions = given("G") || given("Tcell");
    if (!m_each.empty() && (model::anyConditionGiven(m_conditionTexts) || m_TOption->count() > 0))
        throw CliError("--each fits each curve at its manifest's T; --T, --G, --Tcell, --Eg, --dEgdT and --alpha are "
                       "for --conditions or one FILE",
                       ExitStatus::Usage);
    if (!m_conditions.empty() && atGivenConditions)
        throw CliError("--conditions: the manifest gives each curve's G and T; --G and --Tcell are for one FILE",
                       ExitStatus::Usage);
    // A plain fit translates nothing between temperatures, so these options would have no effect
    // there; they are refused rather than ignored.
    if (!m_file.empty() && !atGivenConditions && model::anyConditionGiven(m_conditionTexts))
        throw CliError("--Eg, --dEgdT and --alpha need --conditions, --G or --Tcell", ExitStatus::Usage);
    const bool residualsToStdout = Output::isStandardOutput(m_residuals);
    // Rows and picture would be mixed in one stream.
    if (residualsToStdout && Output::isStandardOutput(m_png))
        throw CliError("--residuals and --png cannot both write to standard output", ExitStatus::Usage);
    const fit::ReadOptions reading = curveReadOptions(m_reading);
    fit::FitOptions options;
    options.diodes = m_model == "two-diode" ? fit::DiodeModel::Two : fit::DiodeModel::One;
    options.dark = m_dark;
    options.S = optionNumber("S", m_S);
    options.T = optionNumber("T", m_T);
    options.held = heldValues(m_held, options.diodes);
    options.bounds = bounds(m_bounds, options.diodes);
    options.cells = cellsInSeries(m_cells);
    // With --each the temperatures come from the manifest, and runEach checks those entry by
    // entry.
    if (m_each.empty())
        warnOfCelsius("--T", options.T);
    if (!m_each.empty())
        return runEach(options, reading);
    if (!m_conditions.empty() || atGivenConditions)
        return runConditions(options, reading);

    // Opened before the work, so that a name that cannot be written fails first.
    std::optional<Output> residuals;
    std::optional<Output> png;
    if (!m_residuals.empty())
        residuals.emplace(m_residuals);
    if (!m_png.empty())
        png.emplace(m_png);

    catchInterruption();
    const fit::MeasuredCurve curve = readMeasuredCurve(m_file, reading);
    // A curve is classified only when --dark was not given; the result is remembered so that the
    // note is added just for a curve taken as dark unasked.
    const bool takenAsDark = !options.dark && fit::isDarkCurve(curve);
    // From here on options.dark covers both cases. It has to be settled before the fit, the
    // comparison with the file's conditions and the plot, which all read it.
    options.dark = options.dark || takenAsDark;
    // Returning false asks the fit to stop; fitOrFail then turns the cancellation into the end of
    // the command.
    options.progress = [](double) { return !interruptionRequested(); };
    fit::FitResult result = fitOrFail(curve, [&] { return fit::fitCurve(curve, options); });
    if (takenAsDark)
        result.warnings.push_back(std::string(fit::darkCurveNote) + " (as --dark fits it)");
    if (const std::optional<std::string> other = otherConditions(curve, options))
        result.warnings.push_back(*other);
    // Rebuilds the device from the fitted cell, the second diode and the number of cells. The
    // figures, their errors, the residuals and the picture all start from this one device, so they
    // describe the same fit.
    model::DeviceParameters fitted;
    fitted.cell = result.cell;
    fitted.second = result.second;
    fitted.conditions.cells = options.cells;
    const model::ExactDevice device(fitted);
    const model::ExactFigures figures = device.figures();
    // Comes before the warnings and the outputs, so that figures which make no sense are caught
    // before anything is written from them.
    fit::checkFigures(figures);
    const std::optional<model::ExactFigures> errors = fit::figureErrors(result, fitted);
    const std::vector<std::string> warnings = report::fitWarnings(result, figures, options.cells);
    for (const std::string &warning : warnings)
        printError("warning: " + warning);

    if (residuals)
        writeResiduals(*residuals, curve, device);
    if (png) {
        png->write(drawing().fitPlotPng(curve, device, figures, options.dark));
        png->finish();
    }
    // Standard output already holds the rows or the picture, and a report after them would spoil
    // that data. Warnings are unaffected, having been printed separately above.
    if (residualsToStdout || Output::isStandardOutput(m_png))
        return ExitStatus::Success;
    // The null pointer stands for the part about several conditions, which a plain fit does not
    // have. The errors are passed as a pointer to the local optional, or null when none could be
    // given, so the report must be written before this function returns.
    const report::FitReport fitReport{result,        curve,   figures,   warnings,
                                      options.cells, nullptr, options.T, errors ? &*errors : nullptr};
    Output out("-");
    out.write(m_json ? report::jsonText(report::fitJson(fitReport)) + '\n' : report::fitText(fitReport));
    out.finish();
    return ExitStatus::Success;
}

// Builds the list in manifest order, or with one entry for FILE. The order matters to
// runConditions, which later pairs each curve with its result by index.
std::vector<fit::ConditionsCurve> FitCommand::conditionsCurves(const fit::ReadOptions &reading) const
{
    std::vector<fit::ConditionsCurve> curves;
    if (m_conditions.empty()) {
        // FILE at --G and --Tcell, read as the device's conditions give them (Tcell: T unless given).
        model::CellParameters cell;
        cell.T = optionNumber("T", m_T);
        const model::DeviceParameters device = deviceAt(cell, m_conditionTexts);
        if (device.conditions.Tcell)
            warnOfCelsius("--Tcell", *device.conditions.Tcell);
        // G and the cell temperature are taken from the device rather than from the option texts,
        // so the defaults for whichever of --G and --Tcell is missing are filled in. The file name
        // serves as the curve's name.
        curves.push_back(
            {readMeasuredCurve(m_file, reading), device.conditions.G, model::cellTemperature(device), m_file});
        return curves;
    }
    for (const fit::ManifestEntry &entry : fit::readManifest(m_conditions)) {
        // Reading a long manifest can take a while, so an interruption is looked for before each
        // curve.
        stopIfInterrupted();
        warnOfCelsius(m_conditions + ":" + std::to_string(entry.line) + ": T", entry.T);
        try {
            curves.push_back({fit::readCurveFile(entry.path, reading), entry.G, entry.T, entry.file});
            printCurveWarnings(curves.back().curve);
        } catch (const fit::CurveError &e) {
            // Puts the manifest's name and line before the message, as in "runs.csv:3: ...", so
            // that the entry to correct can be found. One unreadable curve ends the whole command,
            // since the fit needs them all.
            throw CliError(m_conditions + ":" + std::to_string(entry.line) + ": " + e.what(), ExitStatus::Failed);
        }
    }
    return curves;
}

// Takes the options by value because it installs a progress callback of its own, which refers to a
// local progress line. One cell is fitted to all curves together, and its figures are then those
// at the reference conditions.
ExitStatus FitCommand::runConditions(fit::FitOptions options, const fit::ReadOptions &reading)
{
    if (options.diodes != fit::DiodeModel::One || options.dark ||
        std::any_of(options.bounds.begin(), options.bounds.end(), [](const auto &b) { return b.has_value(); }))
        throw CliError("a fit across conditions (--conditions, --G, --Tcell) fits the one-diode model to lit "
                       "curves; --model two-diode, --dark and --bounds cannot go with it",
                       ExitStatus::Failed);
    if (!m_conditions.empty() && !m_residuals.empty())
        throw CliError("--residuals is for one FILE; --conditions fits many curves", ExitStatus::Usage);
    // The temperature model (and FILE's conditions) checked before any output is opened.
    model::CellParameters cell;
    cell.T = options.T;
    model::DeviceParameters fitted = deviceAt(cell, m_conditionTexts);
    // Kept aside because the fit needs it and because fitted is cleared and filled anew
    // afterwards.
    const model::TemperatureModel temperature = fitted.temperature;

    std::optional<Output> residuals;
    std::optional<Output> png;
    if (!m_residuals.empty())
        residuals.emplace(m_residuals);
    if (!m_png.empty())
        png.emplace(m_png);

    catchInterruption();
    const std::vector<fit::ConditionsCurve> curves = conditionsCurves(reading);
    ProgressLine progress(curves.size(), "curves", !m_quiet);
    // The fit reports a share of its work from 0 to 1, which is scaled to the number of curves and
    // cut to a whole number: 0.5 of 7 curves shows as 3. The return value stops the fit on an
    // interruption.
    options.progress = [&progress, count = static_cast<double>(curves.size())](double share) {
        progress.update(static_cast<std::uint64_t>(share * count));
        return !interruptionRequested();
    };
    const fit::MeasuredCurve none;
    // With a single curve its sign may be the reason for a failure, so that curve is passed for
    // the hint. With several, the empty curve keeps the hint out.
    const fit::ConditionsFitResult result = fitOrFail(curves.size() == 1 ? curves.front().curve : none,
                                                      [&] { return fit::fitConditions(curves, options, temperature); });
    progress.clear();
    // The device at the reference conditions: 1000 W/m², T.
    fitted = {};
    // Conditions that were typed, such as --G, must not remain in the device, as the figures are
    // meant for the reference. Only the temperature model and the number of cells are put back.
    fitted.cell = result.fit.cell;
    fitted.temperature = temperature;
    fitted.conditions.cells = options.cells;
    const model::ExactFigures figures = model::ExactDevice(fitted).figures();
    fit::checkFigures(figures);
    const std::optional<model::ExactFigures> errors = fit::figureErrors(result.fit, fitted);
    const std::vector<std::string> warnings = report::fitWarnings(result.fit, figures, options.cells);
    for (const std::string &warning : warnings)
        printError("warning: " + warning);

    // Residuals are refused for a manifest, so the front curve is the only one. The device is
    // first moved to that curve's conditions, because the measured currents belong there and not
    // to the reference.
    if (residuals)
        writeResiduals(*residuals, curves.front().curve, model::ExactDevice(fit::atConditions(fitted, curves.front())));
    if (png) {
        png->write(drawing().conditionsPlotPng(curves, fitted, figures));
        png->finish();
    }
    if (Output::isStandardOutput(m_residuals) || Output::isStandardOutput(m_png))
        return ExitStatus::Success;
    report::ConditionsReport across{options.T, temperature, {}};
    // Relies on result.curves having one entry per input curve in the same order.
    for (std::size_t c = 0; c < curves.size(); ++c)
        across.curves.push_back({curves[c].name, curves[c].G, curves[c].Tcell, result.curves[c], curves[c].curve.sign,
                                 curves[c].curve.signForced});
    const report::FitReport fitReport{result.fit, curves.front().curve,       figures, warnings, options.cells, &across,
                                      options.T,  errors ? &*errors : nullptr};
    Output out("-");
    out.write(m_json ? report::jsonText(report::fitJson(fitReport)) + '\n' : report::fitText(fitReport));
    out.finish();
    return ExitStatus::Success;
}

// Fits every manifest entry through fit::fitEach and writes the rows once all of them are there.
// The options passed in hold the --T default.
ExitStatus FitCommand::runEach(const fit::FitOptions &options, const fit::ReadOptions &reading)
{
    // Zero is let through because it is the member's initial value, which means that no number of
    // threads was asked for.
    if (m_jobs < 0 || m_jobs > 1024)
        throw CliError("--jobs must be between 1 and 1024", ExitStatus::Usage);
    if (!m_residuals.empty() || !m_png.empty() || m_json)
        throw CliError("--each writes CSV rows; --residuals, --png and --json are for one FILE", ExitStatus::Usage);
    // Read before the output is opened, so that a manifest that cannot be read fails first.
    const std::vector<fit::ManifestEntry> entries = fit::readManifest(m_each);
    for (const fit::ManifestEntry &entry : entries)
        warnOfCelsius(m_each + ":" + std::to_string(entry.line) + ": T", entry.T);
    Output out(m_out);
    catchInterruption();
    ProgressLine progress(entries.size(), "curves", !m_quiet);
    fit::EachSettings settings;
    settings.reading = reading;
    settings.fit = options;
    settings.jobs = m_jobs;
    // Hands over the function itself, so the fits can ask again and again whether to stop.
    settings.cancelled = interruptionRequested;
    settings.progress = [&progress](std::size_t done) { progress.update(done); };
    const std::vector<fit::EachRow> rows = fit::fitEach(entries, settings);
    progress.clear();
    // Has to stand before the first write: an interrupted run ends here without writing rows that
    // would look like a complete table.
    stopIfInterrupted();
    out.write(report::eachHeader());
    for (const fit::EachRow &row : rows)
        out.write(report::eachRowText(row));
    out.finish();
    return ExitStatus::Success;
}

} // namespace cli
