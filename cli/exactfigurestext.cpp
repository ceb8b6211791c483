/*
 * Turns solved figures into aligned text or JSON. Both forms walk model::figureFields, so they
 * share its order. exactFiguresJson extends the object that exactFiguresObject builds, and can
 * embed an object such as conditionsJson returns.
 */
#include "cli/exactfigurestext.h"

#include "cli/figurestext.h"
#include "model/figurelist.h"
#include "platform/numbertext.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace cli {

std::string exactFiguresText(const model::ExactFigures &figures)
{
    const model::CurveFigures values = model::asCurveFigures(figures);
    std::string text;
    for (const model::FigureField &field : model::figureFields) {
        std::string line = field.name;
        // Pads the name to six columns, so "Voc" gets three blanks; a name longer than six
        // characters would be cut.
        line.resize(6, ' ');
        const double value = values.*field.value;
        line += std::isnan(value) ? "-" : fp::significantText(value, 10);
        if (*field.unit)
            line += std::string("  ") + field.unit;
        text += line + '\n';
    }
    return text;
}

std::string exactFiguresObject(const model::ExactFigures &figures)
{
    const model::CurveFigures values = model::asCurveFigures(figures);
    std::string json = "{";
    // Each figure leaves a comma behind, which the Vmp member added last relies on.
    for (const model::FigureField &field : model::figureFields)
        json += '"' + std::string(field.name) + "\":" + jsonNumber(values.*field.value) + ',';
    return json + "\"Vmp\":" + jsonNumber(figures.Vmp) + ",\"Imp\":" + jsonNumber(figures.Imp) + '}';
}

std::string exactFiguresJson(const model::ExactFigures &figures, std::size_t points, const std::string &conditions)
{
    std::string json = exactFiguresObject(figures);
    // Drops the closing brace so that more members can follow; this needs the object to end in '}'
    // with no line end.
    json.pop_back();
    json += ",\"points\":" + std::to_string(points) + ",\"mode\":\"exact\"";
    // Inserted as it stands, unquoted and unescaped, so it must already be valid JSON.
    if (!conditions.empty())
        json += ",\"conditions\":" + conditions;
    return json + "}\n";
}

std::string conditionsJson(const model::DeviceParameters &device, const model::CellParameters &translated)
{
    return "{\"G\":" + jsonNumber(device.conditions.G) + ",\"Tcell\":" + jsonNumber(translated.T) +
           ",\"cells\":" + std::to_string(device.conditions.cells) + ",\"Jo\":" + jsonNumber(translated.Jo) +
           ",\"Jph\":" + jsonNumber(translated.Jph) + ",\"Rsh\":" + jsonNumber(translated.Rsh) + '}';
}

} // namespace cli
