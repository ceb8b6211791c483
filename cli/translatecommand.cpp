/*
 * Moves a measured I-V curve to other conditions and writes the result as a table or as one JSON
 * object. The constructor binds the options to members, mostly as plain text; run() then builds a
 * fit::TranslationRequest from them, taking the coefficients file first and letting options given
 * on the command line replace its values. The request is checked before the curve is read, and the
 * measurement's own conditions may be filled in from the curve afterwards. Translated points go to
 * the output; warnings and, without --json, the figures go to standard error.
 */
#include "cli/translatecommand.h"

#include "cli/helpformatter.h"
#include "report/coefficientsreport.h"
#include "report/jsontext.h"
#include "report/measuredfiguresreport.h"
#include "cli/options.h"
#include "cli/output.h"
#include "fit/iec60891.h"
#include "fit/measuredfigures.h"
#include "platform/numbertext.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

namespace cli {

namespace {

// The options a procedure needs: "--alpha, --Rs, --cells".
std::string neededOptions(fit::Procedure procedure)
{
    std::string options;
    // The separator carries the dashes, so the first name gets "--" and each later one ", --";
    // without names the text stays empty.
    for (const std::string &name : fit::neededCoefficients(procedure))
        options += (options.empty() ? "--" : ", --") + name;
    return options;
}

// The needed coefficients and the warning limits come from fit's own functions and constants, so
// the help follows when those change. The exit status part is not passed through wrapped() and
// carries its own line breaks.
std::string notes()
{
    return wrapped("FILE is read as 'fit' reads it; the translated curve keeps its points' order and the sign its "
                   "current was read in. Temperatures in K. --from may be left out when the file's metadata give "
                   "the irradiance and the temperature. Procedure 1 needs " +
                       neededOptions(fit::Procedure::One) + "; procedure 2 " + neededOptions(fit::Procedure::Two) +
                       "; procedure 4 " + neededOptions(fit::Procedure::Four) +
                       " (and --epsilon). --coefficients FILE takes them, and --to, from the JSON of "
                       "'coefficients --json' (procedure 2 its Rs_prime and kappa_prime); options given as well "
                       "count instead. The translated curve's own figures (as 'curve' reads them) go to standard "
                       "error, or with --json into the object with the points. Warnings (a translated curve short of "
                       "open circuit, a change of G by "
                       "more than a factor " +
                       fp::shortestText(fit::largeIrradianceRatio) + " or of T by more than " +
                       fp::shortestText(fit::largeTemperatureStep) + " K) go to standard error.",
                   89) +
           "Exit status: 0 success, 1 an unreadable curve or coefficients file, G or T not above 0, a\n"
           "translation whose points would leave the range of a double (nothing is written) or an\n"
           "output that cannot be written, 2 a wrong command line or a missing coefficient.";
}

// Reads the whole text and parses it for one procedure. A file that cannot be opened or understood
// ends with Failed, not Usage, because the command line itself was well formed.
report::CoefficientFile coefficientFile(const std::string &path, fit::Procedure procedure)
{
    std::string text;
    if (Output::isStandardOutput(path)) {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        // Binary mode hands the parser the file's bytes without line-end conversion.
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw CliError("--coefficients: cannot open " + path, ExitStatus::Failed);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    try {
        return report::readCoefficientsJson(text, procedure);
    } catch (const report::CoefficientFileError &e) {
        throw CliError("--coefficients: " + path + ": " + e.what(), ExitStatus::Failed);
    }
}

// The options a translation's field stands for.
std::string optionOf(const std::string &field)
{
    // G and T occur in both --from and --to and the field alone does not tell which was meant, so
    // both are named; any other field is its own option name, so Rs gives --Rs.
    return field == "G" || field == "T" ? "--from, --to" : "--" + field;
}

std::string conditionsText(const fit::Conditions &c)
{
    return fp::shortestText(c.G) + " W/m^2, " + fp::shortestText(c.T) + " K";
}

} // namespace

// CLI11 keeps references to the members and fills them when it parses, so this object must outlive
// the parse. An empty text means the option was not given, which run() relies on.
TranslateCommand::TranslateCommand(CLI::App &app)
{
    app.add_option("FILE", m_file, "the measured curve, a text table ('-': standard input)")->required()->type_name("");
    app.add_option("--from", m_from,
                   "the irradiance (W/m^2) and cell temperature (K) of the\nmeasurement (default: the file's)")
        ->type_name("G,T")
        ->group("The translation");
    app.add_option("--to", m_to,
                   "the irradiance and cell temperature to translate to\n(default: the --coefficients file's)")
        ->type_name("G,T")
        ->group("The translation");
    // run() casts this number straight to fit::Procedure, so the membership check is what keeps
    // other numbers out.
    app.add_option("--procedure", m_procedure, "the procedure of IEC 60891")
        ->type_name("1|2|4")
        ->required()
        ->check(CLI::IsMember({1, 2, 4}).description(""))
        ->group("The translation");
    app.add_option("--coefficients", m_coefficientFile,
                   "the coefficients (and --to) as 'coefficients --json'\nwrites them")
        ->type_name("FILE")
        ->group("Coefficients");
    // Indexing creates the map entry and CLI11 keeps a reference to its text. This works because
    // std::map never moves its elements; a container that does would leave the earlier options
    // dangling.
    for (const fit::CoefficientField &c : fit::coefficientFields)
        app.add_option(std::string("--") + c.name, m_coefficients[c.name], c.help)->type_name("X")->group("Coefficients");
    app.add_option("--epsilon", m_coefficients["epsilon"],
                   std::string("band gap voltage of a cell, V (default ") + fit::defaultEpsilon + ")")
        ->type_name("X")
        ->group("Coefficients");
    addCurveOptions(app, m_reading);
    addOutputOption(app, "--out", m_out, "write the translated curve there (default: standard output)");
    app.add_flag("--json", m_json, "write the points and the translated curve's figures as\none JSON object")
        ->group("Outputs");
    app.footer(notes());
}

ExitStatus TranslateCommand::run()
{
    fit::TranslationRequest request;
    request.procedure = static_cast<fit::Procedure>(m_procedure);
    std::optional<fit::Conditions> fileTarget;
    if (!m_coefficientFile.empty()) {
        // The file's coefficients go in first as a whole; the options below then replace single
        // ones.
        report::CoefficientFile file = coefficientFile(m_coefficientFile, request.procedure);
        request.coefficients = file.coefficients;
        fileTarget = file.target;
    }
    // This also protects the next statement, which dereferences fileTarget when --to is empty.
    if (m_to.empty() && !fileTarget)
        throw CliError("--to is needed (or --coefficients FILE, whose target it takes)", ExitStatus::Usage);
    request.to = m_to.empty() ? *fileTarget : conditionsOption("to", m_to);
    // Only options that were given are written, so --Rs 0.4 replaces the file's Rs and leaves its
    // other coefficients as they were.
    for (const fit::CoefficientField &c : fit::coefficientFields)
        if (!m_coefficients[c.name].empty())
            request.coefficients.*c.value = optionNumber(c.name, m_coefficients[c.name], ExitStatus::Usage);
    if (!m_coefficients["epsilon"].empty())
        request.coefficients.epsilon = optionNumber("epsilon", m_coefficients["epsilon"], ExitStatus::Usage);
    const fit::ReadOptions reading = curveReadOptions(m_reading);
    if (!m_from.empty())
        request.from = conditionsOption("from", m_from);
    try {
        // Refused before the file is read as far as the command line tells (without --from,
        // the default conditions stand in for the file's until it is read).
        fit::checkTranslation(request);
    } catch (const fit::MissingCoefficients &e) {
        // A missing coefficient is a fault of the command line (status 2), while values out of
        // range end with status 1, as the help notes say.
        throw CliError(optionWords(e), ExitStatus::Usage);
    } catch (const fit::TranslationRangeError &e) {
        throw CliError(optionOf(e.field()) + ": " + e.what(), ExitStatus::Failed);
    }
    // Only a warning, since --to wins over the file's target. The comparison is exact: 298 against
    // 298.15 warns.
    if (fileTarget && !m_to.empty() && (fileTarget->G != request.to.G || fileTarget->T != request.to.T))
        printError("warning: the coefficients of " + m_coefficientFile + " are for " + conditionsText(*fileTarget) +
                   ", not " + conditionsText(request.to));

    // Nothing is passed to write() until the translation has succeeded.
    Output out(m_out);
    const fit::MeasuredCurve curve = readMeasuredCurve(m_file, reading);
    // An explicit --from wins over the file's metadata, and one of the two metadata values alone
    // is not enough.
    if (m_from.empty()) {
        if (!curve.irradiance || !curve.temperature)
            throw CliError("--from is needed: the file does not give the irradiance and the temperature",
                           ExitStatus::Usage);
        // These conditions were not known to the earlier check, so a range error caused by them
        // can first show up in translateCurve().
        request.from = {*curve.irradiance, *curve.temperature};
    }
    fit::TranslatedCurve translated;
    try {
        translated = fit::translateCurve(curve, request);
    } catch (const fit::TranslationRangeError &e) {
        throw CliError(optionOf(e.field()) + ": " + e.what() + "; nothing was written", ExitStatus::Failed);
    }
    // Printed before the figures are read, so that the warning added there is not printed twice;
    // the JSON still gets them all.
    for (const std::string &warning : translated.warnings)
        printError("warning: " + warning);

    std::optional<fit::MeasuredFigures> figures;
    // The figures are read from the generated current, so a curve in the Model sign is negated in
    // a copy: -8.2 A becomes 8.2 A. translated.I keeps its sign for the output.
    std::vector<double> generated = translated.I;
    if (curve.sign == fit::CurrentSign::Model)
        for (double &i : generated)
            i = -i;
    // A curve without readable figures is still written and the command still succeeds; the
    // failure only becomes a warning.
    try {
        figures = fit::measuredFigures(translated.V, generated);
    } catch (const fit::FiguresError &e) {
        translated.warnings.push_back(std::string("the translated curve gives no figures: ") + e.what());
        printError("warning: " + translated.warnings.back());
    }

    if (m_json) {
        report::Json json = report::Json::object();
        json["procedure"] = m_procedure;
        json["from"] = {{"G", report::jsonNumber(request.from.G)}, {"T", report::jsonNumber(request.from.T)}};
        json["to"] = {{"G", report::jsonNumber(request.to.G)}, {"T", report::jsonNumber(request.to.T)}};
        report::Json V = report::Json::array(), I = report::Json::array();
        for (std::size_t k = 0; k < translated.V.size(); ++k) {
            V.push_back(report::jsonNumber(translated.V[k]));
            I.push_back(report::jsonNumber(translated.I[k]));
        }
        json["V"] = V;
        json["I"] = I;
        json["sign"] = fit::currentSignName(curve.sign);
        // Without figures the key is still written, as null, and the reason stands among the
        // warnings.
        if (figures)
            report::addMeasuredFiguresJson(json, *figures);
        else
            json["figures"] = nullptr;
        json["warnings"] = translated.warnings;
        out.write(report::jsonText(json) + '\n');
    } else {
        out.write(fit::translatedCurveText(translated));
        if (figures) {
            printNote("the translated curve at " + conditionsText(request.to) + ":");
            const std::string lines = report::measuredFiguresText(*figures);
            // Standard error keeps the figures out of the table, so the points can be piped on.
            std::fwrite(lines.data(), 1, lines.size(), stderr);
        }
    }
    out.finish();
    return ExitStatus::Success;
}

} // namespace cli
