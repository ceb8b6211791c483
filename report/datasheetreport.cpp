/*
 * Reports the device a datasheet search found, as text for a person or as a JSON object.
 * datasheetText and datasheetJson both take their notes from datasheetNotes and their closing
 * command from reproducingCommand, so the two forms carry the same remarks. The notes depend on
 * three things: whether beta_Voc was given and the search reached its fifth condition, whether
 * alpha was defaulted, and whether the area was.
 */
#include "report/datasheetreport.h"

#include "report/figurestext.h"
#include "model/parametertable.h"
#include "platform/numbertext.h"

namespace report {

namespace {

std::string volts(double value)
{
    return fp::significantText(value, 6) + " V/K";
}

// Bounds 0.5 and 2 give --bounds n=0.5:2.
std::string boundsOption(const fit::IdealityBounds &b)
{
    return "--bounds n=" + fp::shortestText(b.low) + ':' + fp::shortestText(b.high);
}

// Where the search stopped short of the fifth condition, as the end of a sentence.
std::string limitText(const DatasheetReport &r)
{
    const double n = r.found.device.cell.n;
    // At a bound, n is printed in the same form as the bound in the option, so equal values read
    // alike; at a resistance limit it gets ten digits. With no default label, a compiler can warn
    // when an enumerator has no case.
    switch (r.found.limit) {
    case fit::DatasheetLimit::IdealityLow:
        return "n = " + fp::shortestText(n) + ", its lower bound (" + boundsOption(r.bounds) + " sets it)";
    case fit::DatasheetLimit::IdealityHigh:
        return "n = " + fp::shortestText(n) + ", its upper bound (" + boundsOption(r.bounds) + " sets it)";
    case fit::DatasheetLimit::SeriesResistance:
        return "n = " + tenDigits(n) + ", where Rs reaches 0";
    case fit::DatasheetLimit::ShuntResistance:
        return "n = " + tenDigits(n) + ", where Rsh grows without bound";
    case fit::DatasheetLimit::None:
        break;
    }
    // Empty for DatasheetLimit::None; datasheetNotes calls this in the branches where a limit was
    // hit.
    return {};
}

} // namespace

std::vector<std::string> datasheetNotes(const DatasheetReport &r)
{
    std::vector<std::string> notes;
    const fit::DatasheetDevice &f = r.found;
    // A given beta_Voc that was met adds no note. Without one, the default ideality stands in as
    // the fifth condition, and that is noted whether or not it could be kept.
    if (r.sheet.betaVoc) {
        const bool resistance =
            f.limit == fit::DatasheetLimit::SeriesResistance || f.limit == fit::DatasheetLimit::ShuntResistance;
        // Names two coefficients: r.sheet.betaVoc is the one asked for, f.betaVoc the one the
        // nearest device has.
        if (f.limit != fit::DatasheetLimit::None)
            notes.push_back("no device meets both the four STC conditions and beta_Voc " + volts(*r.sheet.betaVoc) +
                            (resistance ? " (a fill factor too high for that coefficient)" : "") + ": the nearest, " +
                            volts(f.betaVoc) + ", is reached at " + limitText(r));
    } else if (f.limit == fit::DatasheetLimit::None) {
        notes.push_back("no --beta-voc: the fifth condition is n = " + fp::shortestText(fit::defaultIdeality) +
                        " (beta_Voc then " + volts(f.betaVoc) + ")");
    } else {
        notes.push_back("no --beta-voc: the fifth condition n = " + fp::shortestText(fit::defaultIdeality) +
                        " allows no device; the nearest is " + limitText(r) + " (beta_Voc then " + volts(f.betaVoc) +
                        ")");
    }
    if (f.defaultAlpha)
        notes.push_back("no --alpha-sc: alpha is " + fp::shortestText(f.device.temperature.alpha) + " 1/K");
    // Without an area the efficiency means nothing, and no warning is made of it.
    if (f.defaultArea)
        notes.push_back("no --area or --S: S is 1 cm^2 (it only scales Jo and Jph; Eff is not the module's)");
    else
        for (std::string &warning : figureWarnings(f.figures, f.device.conditions.cells))
            notes.push_back(std::move(warning));
    return notes;
}

// Numbers go out as shortest round-trip text, not the ten digits of the report, so that the
// command starts from the same doubles.
std::string reproducingCommand(const model::DeviceParameters &d)
{
    std::string text = "mirelka-cli --exact";
    // The field's name doubles as the option's name, so renaming an entry of parameterFields
    // changes this command.
    for (const model::ParameterField &field : model::parameterFields)
        text += std::string(" --") + field.name + ' ' + fp::shortestText(d.cell.*field.value);
    text += " --cells " + std::to_string(d.conditions.cells);
    text += " --alpha " + fp::shortestText(d.temperature.alpha);
    text += " --Eg " + fp::shortestText(d.temperature.Eg);
    text += " --dEgdT " + fp::shortestText(d.temperature.dEgdT);
    return text;
}

std::string datasheetText(const DatasheetReport &r)
{
    const model::DeviceParameters &d = r.found.device;
    std::string text;
    // Appends to text through the captured reference, so call order is line order.
    const auto line = [&](const char *name, double value, const char *unit) {
        text += padded(name, 6) + padded(tenDigits(value), 18) + unit + '\n';
    };
    for (const model::ParameterField &field : model::parameterFields)
        line(field.name, d.cell.*field.value, field.unit);
    line("alpha", d.temperature.alpha, "1/K");
    text += padded("cells", 6) + std::to_string(d.conditions.cells) +
            " in series: the parameters are one cell's at 1000 W/m^2, the figures the module's\n";
    text += "temperature model: Eg " + fp::shortestText(d.temperature.Eg) + " eV, dEgdT " +
            fp::shortestText(d.temperature.dEgdT) + " 1/K; beta_Voc " + volts(r.found.betaVoc) + '\n';
    for (const std::string &note : datasheetNotes(r))
        text += "note: " + note + '\n';
    text += '\n' + exactFiguresText(r.found.figures) + '\n' + reproducingCommand(d) + '\n';
    return text;
}

Json datasheetJson(const DatasheetReport &r)
{
    const model::DeviceParameters &d = r.found.device;
    Json json = Json::object();
    // T is left out of the loop by its member pointer, whatever name the table gives it, and gets
    // the fixed key T below.
    for (const model::ParameterField &field : model::parameterFields)
        if (field.value != &model::CellParameters::T)
            json[field.name] = jsonNumber(d.cell.*field.value);
    json["T"] = jsonNumber(d.cell.T);
    json["cells"] = d.conditions.cells;
    json["alpha"] = jsonNumber(d.temperature.alpha);
    json["Eg"] = jsonNumber(d.temperature.Eg);
    json["dEgdT"] = jsonNumber(d.temperature.dEgdT);
    json["beta_Voc"] = jsonNumber(r.found.betaVoc);
    json["figures"] = exactFiguresJson(r.found.figures);
    json["notes"] = datasheetNotes(r);
    json["command"] = reproducingCommand(d);
    return json;
}

} // namespace report
