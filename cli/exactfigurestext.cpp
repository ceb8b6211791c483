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
    for (const model::FigureField &field : model::figureFields)
        json += '"' + std::string(field.name) + "\":" + jsonNumber(values.*field.value) + ',';
    return json + "\"Vmp\":" + jsonNumber(figures.Vmp) + ",\"Imp\":" + jsonNumber(figures.Imp) + '}';
}

std::string exactFiguresJson(const model::ExactFigures &figures, std::size_t points)
{
    std::string json = exactFiguresObject(figures);
    json.pop_back();
    return json + ",\"points\":" + std::to_string(points) + ",\"mode\":\"exact\"}\n";
}

} // namespace cli
