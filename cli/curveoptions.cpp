/*
 * Registers the options that say how a curve's file is read and turns their texts into the
 * reader's settings. The texts are filled while CLI11 parses, so curveReadOptions has to run after
 * that; its result goes to the functions that read a curve. Texts the parsers reject become usage
 * errors that name the option.
 */
#include "cli/curveoptions.h"

#include "cli/clierror.h"
#include "cli/options.h"
#include "cli/output.h"

#include <iostream>
#include <tuple>

namespace cli {

void addCurveOptions(CLI::App &app, CurveOptionTexts &texts)
{
    // CLI11 keeps a reference to each field of texts, so the object has to live until parsing is
    // done. With TakeLast a repeated option keeps its last value instead of being refused.
    app.add_option(
           "--columns", texts.columns,
           "voltage and current column, by number from 1 or header\nname (default: the header's V and I, else 1,2)")
        ->type_name("V,I")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group("The measurement");
    app.add_option("--units", texts.units,
                   "the voltage and current columns' units, e.g. mV,mA\n(default: the header's, else V,A)")
        ->type_name("V,A")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group("The measurement");
    app.add_flag("--decimal-comma", texts.decimalComma, "read '0,5' as a half in every row")->group("The measurement");
    app.add_option("--current-sign", texts.sign,
                   "the sign of the file's current (default: told by its\ntrend against the voltage)")
        ->type_name("generated|model")
        ->check(CLI::IsMember({"generated", "model"}).description(""))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group("The measurement");
}

fit::ReadOptions curveReadOptions(const CurveOptionTexts &texts)
{
    fit::ReadOptions options;
    options.decimalComma = texts.decimalComma;
    if (!texts.units.empty()) {
        // An invalid_argument from the parser is turned into a CliError, which puts the option's
        // name in front and sets the usage status.
        try {
            options.units = fit::parseUnitChoice(texts.units);
        } catch (const std::invalid_argument &e) {
            throw CliError(std::string("--units: ") + e.what(), ExitStatus::Usage);
        }
    }
    if (!texts.columns.empty()) {
        try {
            std::tie(options.voltage, options.current) = fit::parseColumnChoice(texts.columns);
        } catch (const std::invalid_argument &e) {
            throw CliError(std::string("--columns: ") + e.what(), ExitStatus::Usage);
        }
    }
    // IsMember has let through only 'generated' and 'model', so anything but the first means model
    // here. Without the option, sign keeps the default of ReadOptions.
    if (!texts.sign.empty())
        options.sign = texts.sign == "generated" ? fit::CurrentSign::Generated : fit::CurrentSign::Model;
    return options;
}

fit::MeasuredCurve readMeasuredCurve(const std::string &file, const fit::ReadOptions &options)
{
    // isStandardOutput serves here only as the test for '-', which for an input means standard
    // input.
    const fit::MeasuredCurve curve = Output::isStandardOutput(file)
                                         ? fit::readCurve(std::cin, "standard input", options)
                                         : fit::readCurveFile(file, options);
    printCurveWarnings(curve);
    return curve;
}

void printCurveWarnings(const fit::MeasuredCurve &curve)
{
    for (const std::string &warning : curve.warnings)
        printError("warning: " + warning);
}

fit::Conditions conditionsOption(const std::string &option, const std::string &text)
{
    // '1000,298.15' has its comma at index 4 and splits into '1000' and '298.15'. A second comma
    // is refused, so '1000,298,15' with a decimal comma is an error rather than 298 K.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        throw CliError("--" + option + ": give the irradiance and the temperature as G,T (W/m^2, K)", ExitStatus::Usage);
    return {optionNumber(option, text.substr(0, comma), ExitStatus::Usage),
            optionNumber(option, text.substr(comma + 1), ExitStatus::Usage)};
}

} // namespace cli
