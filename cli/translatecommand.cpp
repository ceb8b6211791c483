#include "cli/translatecommand.h"

#include "cli/helpformatter.h"
#include "cli/options.h"
#include "cli/output.h"
#include "fit/iec60891.h"
#include "platform/numbertext.h"

#include <optional>

namespace cli {

namespace {

// The options a procedure needs: "--alpha, --Rs, --cells".
std::string neededOptions(fit::Procedure procedure)
{
    std::string options;
    for (const std::string &name : fit::neededCoefficients(procedure))
        options += (options.empty() ? "--" : ", --") + name;
    return options;
}

std::string notes()
{
    return wrapped("FILE is read as 'fit' reads it; the translated curve keeps its points' order and the sign its "
                   "current was read in. Temperatures in K. --from may be left out when the file's metadata give "
                   "the irradiance and the temperature. Procedure 1 needs " +
                       neededOptions(fit::Procedure::One) + "; procedure 2 " + neededOptions(fit::Procedure::Two) +
                       "; procedure 4 " + neededOptions(fit::Procedure::Four) +
                       " (and --epsilon). Warnings (a translated curve short of open circuit, a change of G by "
                       "more than a factor " +
                       fp::shortestText(fit::largeIrradianceRatio) + " or of T by more than " +
                       fp::shortestText(fit::largeTemperatureStep) + " K) go to standard error.",
                   89) +
           "Exit status: 0 success, 1 an unreadable curve, G or T not above 0 or an output that\n"
           "cannot be written, 2 a wrong command line or a missing coefficient.";
}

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
    app.add_option("--epsilon", m_coefficients["epsilon"],
                   std::string("band gap voltage of a cell, V (default ") + fit::defaultEpsilon + ")")
        ->type_name("X")
        ->group("Coefficients");
    addCurveOptions(app, m_reading);
    addOutputOption(app, "--out", m_out, "write the translated curve there (default: standard output)");
    app.footer(notes());
}

ExitStatus TranslateCommand::run()
{
    fit::TranslationRequest request;
    request.procedure = static_cast<fit::Procedure>(m_procedure);
    request.to = conditionsOption("to", m_to);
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
        throw CliError(optionWords(e), ExitStatus::Usage);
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
