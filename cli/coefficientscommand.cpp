#include "cli/coefficientscommand.h"

#include "cli/output.h"
#include "report/coefficientsreport.h"
#include "fit/coefficients.h"

namespace cli {

namespace {

constexpr const char *notes =
    "MANIFEST is a CSV file of rows file,G,T (W/m^2, K; an optional header naming them), the\n"
    "curves of one device, their paths relative to the manifest; each is read as 'fit' reads\n"
    "it. alpha and beta are the slopes of Isc and Voc against T over the curves at the target\n"
    "irradiance (within 1 %); Rs makes the Pmax of the curves at one temperature, translated by\n"
    "procedure 1, agree best (the smallest largest deviation from their median), kappa the\n"
    "same over the curves at the target irradiance; B1 and B2 fit Voc2/Voc1 against\n"
    "ln(G2/G1). Each comes with the spread it left.\n"
    "Exit status: 0 success, 1 an unreadable manifest or curve, 2 a wrong command line.";

} // namespace

CoefficientsCommand::CoefficientsCommand(CLI::App &app)
{
    app.add_option("MANIFEST", m_manifest, "the list of curves, a CSV file of file,G,T")->required()->type_name("");
    app.add_option("--to", m_to, "the irradiance (W/m^2) and cell temperature (K) to translate\nto (default 1000,298.15)")
        ->type_name("G,T")
        ->group("The translation");
    addCurveOptions(app, m_reading);
    app.add_flag("--json", m_json, "print the coefficients as one JSON object")->group("Outputs");
    app.footer(notes);
}

ExitStatus CoefficientsCommand::run()
{
    const fit::Conditions target = conditionsOption("to", m_to);
    try {
        fit::checkTarget(target);
    } catch (const platform::FieldError &e) {
        throw CliError(optionWords(e), ExitStatus::Usage);
    }
    const std::vector<fit::DeviceCurve> curves = fit::readDeviceCurves(m_manifest, curveReadOptions(m_reading));
    const fit::CoefficientSet set = fit::determineCoefficients(curves, target);
    Output out("-");
    out.write(m_json ? report::jsonText(report::coefficientsJson(set)) + '\n' : report::coefficientsText(set));
    out.finish();
    return ExitStatus::Success;
}

} // namespace cli
