/*
 * Turns the figures of a run into text lines or a JSON object. Both forms walk the same table,
 * model::figureFields, whose entries carry a name, a unit and a member pointer, so order and names
 * agree between them. Exact figures are first converted to the curve form and then take the same
 * path; the callers add only what the table lacks.
 */
#include "cli/figurestext.h"

#include "model/figurelist.h"
#include "platform/numbertext.h"

#include <cmath>

namespace cli {

namespace {

// One line per figure: the name in six columns, the value, two blanks and the unit.
template <class Format>
std::string figureLines(const model::CurveFigures &figures, Format format)
{
    std::string text;
    for (const model::FigureField &field : model::figureFields) {
        std::string line = field.name;
        // Pads "Voc" to "Voc   "; a name longer than six characters would be cut.
        line.resize(6, ' ');
        line += format(field, figures.*field.value);
        if (*field.unit)
            line += std::string("  ") + field.unit;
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

std::string exactFiguresText(const model::ExactFigures &figures)
{
    // The field table points into CurveFigures, hence the conversion before the walk.
    return figureLines(model::asCurveFigures(figures), [](const model::FigureField &, double value) {
        // NaN is tested first, so an undefined figure prints as a dash.
        return std::isnan(value) ? std::string("-") : fp::significantText(value, 10);
    });
}

Json exactFiguresJson(const model::ExactFigures &figures)
{
    Json json = figureObject(model::asCurveFigures(figures));
    json["Vmp"] = jsonNumber(figures.Vmp);
    json["Imp"] = jsonNumber(figures.Imp);
    return json;
}

std::vector<std::string> figureWarnings(const model::ExactFigures &figures)
{
    // Written as a negation so that NaN, like exactly 100, gives no warning.
    if (!(figures.efficiency > 100))
        return {};
    return {"Eff is " + fp::significantText(figures.efficiency, 4) +
            " %, above 100 %: S is the area of one cell; a module of N cells in series is --cells N"};
}

Json exactRunJson(const model::ExactFigures &figures, std::size_t points)
{
    Json json = exactFiguresJson(figures);
    json["points"] = points;
    json["mode"] = "exact";
    return json;
}

} // namespace cli
