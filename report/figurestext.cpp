/*
 * Formats a cell's figures as text lines or JSON, and holds the small number and padding helpers
 * that other reports call. The figure lines come from figureLines and the figure keys from
 * figureObject, both walking model::figureFields, so an entry added there shows up in both forms.
 * Exact figures are first turned into CurveFigures to share that path; the power-point fields are
 * then added in the JSON alone. Larger JSON objects grow out of smaller ones: exactDeviceJson adds
 * keys to exactRunJson's object, which adds to exactFiguresJson's.
 */
#include "report/figurestext.h"

#include "model/figurelist.h"
#include "platform/numbertext.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace report {

namespace {

// One line per figure: the name in six columns, the value, two blanks and the unit; then two
// blanks and the figure's uncertainty where `errors` gives one (not NaN).
template <class Format>
std::string figureLines(const model::CurveFigures &figures, Format format, const model::CurveFigures *errors = nullptr)
{
    std::string text;
    for (const model::FigureField &field : model::figureFields) {
        std::string line = field.name;
        // Pads to six columns, and would also cut a longer name.
        line.resize(6, ' ');
        line += format(field, figures.*field.value);
        if (*field.unit)
            line += std::string("  ") + field.unit;
        // NaN means no uncertainty for this figure and prints nothing; infinity passes the test
        // and prints as not determined.
        if (errors && !std::isnan(errors->*field.value))
            line += "  " + uncertaintyText(errors->*field.value);
        text += line + '\n';
    }
    return text;
}

Json figureObject(const model::CurveFigures &figures)
{
    Json json = Json::object();
    for (const model::FigureField &field : model::figureFields)
        json[field.name] = jsonNumber(figures.*field.value);
    return json;
}

} // namespace

std::string tenDigits(double value)
{
    return fp::significantText(value, 10);
}

std::string padded(std::string text, std::size_t width)
{
    std::size_t columns = 0;
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx). Ω/K is four
    // bytes but three columns, so width 5 adds two blanks.
    for (const char c : text)
        columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // Text as wide as the column or wider comes back unchanged, with no blank after it.
    if (columns < width)
        text.append(width - columns, ' ');
    return text;
}

std::string figuresText(const model::CurveFigures &figures, char separator)
{
    return figureLines(figures, [separator](const model::FigureField &field, double value) {
        return fp::formatFloat(value, field.decimals, separator);
    });
}

Json figuresJson(const model::RunOutcome &outcome)
{
    Json json = figureObject(outcome.figures);
    json["points"] = outcome.points;
    json["unconverged"] = outcome.unconverged;
    return json;
}

std::string exactFiguresText(const model::ExactFigures &figures, const model::ExactFigures *errors)
{
    // Kept in a local because figureLines takes a pointer to it.
    const std::optional<model::CurveFigures> uncertainties =
        errors ? std::optional(model::asCurveFigures(*errors)) : std::nullopt;
    return figureLines(
        model::asCurveFigures(figures),
        [](const model::FigureField &, double value) { return std::isnan(value) ? std::string("-") : tenDigits(value); },
        uncertainties ? &*uncertainties : nullptr);
}

std::string threeDigits(double value)
{
    char text[64];
    // to_chars writes no terminating zero, so the string is cut at the returned end. 0.012345
    // gives 0.0123 and 1234.5 gives 1.23e+03.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 3).ptr;
    return std::string(text, end);
}

std::string uncertaintyText(double error)
{
    return std::isfinite(error) ? "± " + threeDigits(error) : "(not determined by the data)";
}

Json figureErrorsJson(const model::ExactFigures &errors)
{
    // A named object, since items() refers to it: a temporary could be destroyed before the loop
    // reads it.
    const Json all = exactFiguresJson(errors);
    Json json = Json::object();
    for (const auto &[name, value] : all.items())
        if (name != "Roc" && name != "Rsc")
            json[name] = value;
    return json;
}

Json exactFiguresJson(const model::ExactFigures &figures)
{
    Json json = figureObject(model::asCurveFigures(figures));
    for (const model::PowerPointField &field : model::powerPointFields)
        json[field.name] = jsonNumber(figures.*field.value);
    return json;
}

std::vector<std::string> figureWarnings(const model::ExactFigures &figures, int cells)
{
    // Written as a negation so that a NaN efficiency, like exactly 100, gives no warning.
    if (!(figures.efficiency > 100))
        return {};
    const std::string efficiency = "Eff is " + fp::significantText(figures.efficiency, 4) + " %, above 100 %: ";
    if (cells > 1)
        return {efficiency + "S is the area of one of the " + std::to_string(cells) + " cells"};
    return {efficiency + "S is the area of one cell; a module of N cells in series is --cells N"};
}

Json exactRunJson(const model::ExactFigures &figures, std::size_t points)
{
    Json json = exactFiguresJson(figures);
    json["points"] = points;
    json["mode"] = "exact";
    return json;
}

Json conditionsJson(const model::DeviceParameters &device, const model::CellParameters &translated)
{
    Json json = Json::object();
    // G and the cell count come from the device as given, the temperature and the other parameters
    // from the translated cell.
    json["G"] = jsonNumber(device.conditions.G);
    json["Tcell"] = jsonNumber(translated.T);
    json["cells"] = device.conditions.cells;
    json["Jo"] = jsonNumber(translated.Jo);
    json["Jph"] = jsonNumber(translated.Jph);
    json["Rsh"] = jsonNumber(translated.Rsh);
    return json;
}

Json exactDeviceJson(const model::DeviceParameters &device, const model::CellParameters &translated,
                     const model::ExactFigures &figures, std::size_t points, bool conditionsGiven, bool secondGiven)
{
    Json json = exactRunJson(figures, points);
    if (secondGiven) {
        json["Jo2"] = jsonNumber(device.second.Jo2);
        json["n2"] = jsonNumber(device.second.n2);
    }
    // Without a condition given the object is the plain cell's, as it always was.
    if (conditionsGiven)
        json["conditions"] = conditionsJson(device, translated);
    // The key is left out when there are no warnings.
    if (std::vector<std::string> warnings = figureWarnings(figures, device.conditions.cells); !warnings.empty())
        json["warnings"] = std::move(warnings);
    return json;
}

} // namespace report
