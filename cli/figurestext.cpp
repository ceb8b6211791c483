#include "cli/figurestext.h"

#include "model/figurelist.h"
#include "platform/numbertext.h"

#include <cmath>

namespace cli {

std::string jsonNumber(double value)
{
    return std::isfinite(value) ? fp::shortestText(value) : "null";
}

std::string figuresText(const model::CurveFigures &figures, char separator)
{
    std::string text;
    for (const model::FigureField &field : model::figureFields) {
        std::string line = field.name;
        line.resize(6, ' ');
        line += fp::formatFloat(figures.*field.value, field.decimals, separator);
        if (*field.unit)
            line += std::string("  ") + field.unit;
        text += line + '\n';
    }
    return text;
}

std::string figuresJson(const model::RunOutcome &outcome)
{
    std::string json = "{";
    for (const model::FigureField &field : model::figureFields)
        json += '"' + std::string(field.name) + "\":" + jsonNumber(outcome.figures.*field.value) + ',';
    json += "\"points\":" + std::to_string(outcome.points) + ",\"unconverged\":" +
        std::to_string(outcome.unconverged) + "}\n";
    return json;
}

} // namespace cli
