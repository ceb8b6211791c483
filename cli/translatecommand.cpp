#include "cli/translatecommand.h"

#include "cli/options.h"
#include "cli/output.h"
#include "fit/iec60891.h"
#include "platform/numbertext.h"

#include <optional>

namespace cli {

namespace {

constexpr const char *notes =
    "FILE is read as 'fit' reads it; the translated curve keeps its points' order and the\n"
    "sign its current was read in. Temperatures in K. --from may be left out when the file's\n"
    "metadata give the irradiance and the temperature. Procedure 1 needs --alpha, --beta,\n"
    "--Rs, --kappa; procedure 2 --alpha-rel, --beta-rel, --Voc2, --Rs, --kappa, --B1, --B2;\n"
    "procedure 4 --alpha, --Rs, --cells (and --epsilon). Warnings (a translated curve short of\n"
    "open circuit, a change of G by more than a factor 2 or of T by more than 30 K) go to\n"
    "standard error.\n"
    "Exit status: 0 success, 1 an unreadable curve, G or T not above 0 or an output that\n"
    "cannot be written, 2 a wrong command line or a missing coefficient.";

} // namespace

TranslateCommand::TranslateCommand(CLI::App &app)
{
    app.add_option("FILE", m_file, "the measured curve, a text table ('-': standard input)")->required()->type_name("");
    app.add_option("--from", m_from, "the irradiance (W/m^2) and cell temperature (K) of the\nmeasurement (default: the file's)")
        ->type_name("G,T")
        ->group("The translation");
    app.add_option("--to", m_to, "the irradiance and cell temperature to translate to")
        ->type_name("G,T")
        ->required()
        ->group("The translation");
    app.add_option("--procedure", m_procedure, "the procedure of IEC 60891")
        ->type_name("1|2|4")
        ->required()
        ->check(CLI::IsMember({1, 2, 4}).description(""))
        ->group("The translation");
    for (const fit::CoefficientField &c : fit::coefficientFields)
        app.add_option(std::string("--") + c.name, m_coefficients[c.name], c.help)
            ->type_name("X")
            ->group("Coefficients");
    app.add_option("--epsilon", m_coefficients["epsilon"], "band gap voltage of a cell, V (default 1.232)")
        ->type_name("X")
        ->group("Coefficients");
    addCurveOptions(app, m_reading);
    addOutputOption(app, "--out", m_out, "write the translated curve there (default: standard output)");
    app.footer(notes);
}

ExitStatus TranslateCommand::run()
{
    fit::TranslationRequest request;
    request.procedure = static_cast<fit::Procedure>(m_procedure);
    request.to = conditionsOption("to", m_to);
    for (const fit::CoefficientField &c : fit::coefficientFields)
        if (!m_coefficients[c.name].empty())
            request.coefficients.*c.value = optionNumber(c.name, m_coefficients[c.name]);
    if (!m_coefficients["epsilon"].empty())
        request.coefficients.epsilon = optionNumber("epsilon", m_coefficients["epsilon"]);
    const fit::ReadOptions reading = curveReadOptions(m_reading);
    if (!m_from.empty())
        request.from = conditionsOption("from", m_from);
    try {
        // Refused before the file is read as far as the command line tells (without --from,
        // the default conditions stand in for the file's until it is read).
        fit::checkTranslation(request);
    } catch (const fit::MissingCoefficients &e) {
        throw CliError(e.what(), ExitStatus::Usage);
    }

    Output out(m_out);
    const fit::MeasuredCurve curve = readMeasuredCurve(m_file, reading);
    if (m_from.empty()) {
        if (!curve.irradiance || !curve.temperature)
            throw CliError("--from is needed: the file does not give the irradiance and the temperature",
                           ExitStatus::Usage);
        request.from = {*curve.irradiance, *curve.temperature};
    }
    const fit::TranslatedCurve translated = fit::translateCurve(curve, request);
    for (const std::string &warning : translated.warnings)
        printError("warning: " + warning);
    out.write(fit::translatedCurveText(translated));
    out.finish();
    return ExitStatus::Success;
}

} // namespace cli
