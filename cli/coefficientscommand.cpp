/*
 * Reads the measured curves of one device and prints the translation coefficients found from them.
 * The constructor ties the options to the members, which CLI11 fills during parsing; run() then
 * turns the texts into a target and reading options, reads the curves, prints their warnings,
 * determines the set and writes it. The output is made only after the set is complete, so an error
 * in reading or computing prints no partial result. Those errors are not caught here and reach
 * run()'s caller.
 */
#include "cli/coefficientscommand.h"

#include "cli/output.h"
#include "report/coefficientsreport.h"
#include "fit/coefficients.h"

namespace cli {

namespace {

constexpr const char *notes =
    "MANIFEST is a CSV file of rows file,G,T (W/m^2, K; an optional header naming them), the\n"
    "curves of one device, their paths relative to the manifest; each is read as 'fit' reads\n"
    "it and its figures as 'curve' reads them. alpha and beta are the slopes of Isc and Voc\n"
    "against T over the curves at the target irradiance (within 1 %), Voc2 that line's Voc at\n"
    "the target and epsilon (Voc2 - beta T) / cells, which makes procedure 4 move Voc by beta;\n"
    "B1 and B2 fit Voc2/Voc1 against ln(G2/G1). Rs makes the Pmax of the curves at one\n"
    "temperature, translated by procedure 1, agree best (the smallest largest deviation from\n"
    "their median), kappa the same over every curve; Rs_prime and kappa_prime are procedure\n"
    "2's, found by its own translation. They are searched from 0 to the set's largest Voc over\n"
    "its largest Isc (kappa by as much over the widest temperature step); a value at which a\n"
    "curve's translation delivers no power or stops short of its maximum power point counts as\n"
    "failed, and a note names those curves. Each comes with the spread it left. --json writes\n"
    "the object 'translate --coefficients' reads.\n"
    "Exit status: 0 success, 1 an unreadable manifest or curve, 2 a wrong command line.";

} // namespace

CoefficientsCommand::CoefficientsCommand(CLI::App &app)
{
    // The empty type name keeps CLI11 from printing its own type label beside MANIFEST in the
    // help.
    app.add_option("MANIFEST", m_manifest, "the list of curves, a CSV file of file,G,T")->required()->type_name("");
    app.add_option("--to", m_to,
                   "the irradiance (W/m^2) and cell temperature (K) to translate\nto (default 1000,298.15)")
        ->type_name("G,T")
        ->group("The translation");
    // CLI11 applies the range while parsing, so run() passes m_cells on without a test of its own;
    // the emptied description keeps the range out of the help.
    app.add_option("--cells", m_cells, "cells in series, for epsilon per cell (default 1)")
        ->type_name("N")
        ->check(CLI::Range(1, 1000000).description(""))
        ->group("The translation");
    addCurveOptions(app, m_reading);
    app.add_flag("--json", m_json, "print the coefficients as one JSON object")->group("Outputs");
    app.footer(notes);
}

ExitStatus CoefficientsCommand::run()
{
    const fit::Conditions target = conditionsOption("to", m_to);
    try {
        // The target is checked before the manifest is read, so a bad --to ends with the usage
        // status without waiting for the curves.
        fit::checkTarget(target);
    } catch (const platform::FieldError &e) {
        throw CliError(optionWords(e), ExitStatus::Usage);
    }
    const std::vector<fit::DeviceCurve> curves = fit::readDeviceCurves(m_manifest, curveReadOptions(m_reading));
    for (const fit::DeviceCurve &curve : curves)
        printCurveWarnings(curve.curve);
    const fit::CoefficientSet set = fit::determineCoefficients(curves, target, m_cells);
    Output out("-");
    out.write(m_json ? report::jsonText(report::coefficientsJson(set)) + '\n' : report::coefficientsText(set));
    out.finish();
    return ExitStatus::Success;
}

} // namespace cli
