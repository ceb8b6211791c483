#include "model/matrixtext.h"

#include "platform/numbertext.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace model {

namespace {

// The columns after G and Tcell, in table order.
constexpr std::array<std::pair<const char *, double ExactFigures::*>, 7> columns{{
    {"Voc", &ExactFigures::Voc},
    {"Isc", &ExactFigures::Isc},
    {"Pmax", &ExactFigures::Pmax},
    {"FF", nullptr}, // optional: none for a dark device
    {"Eff", &ExactFigures::efficiency},
    {"Vmp", &ExactFigures::Vmp},
    {"Imp", &ExactFigures::Imp},
}};

std::optional<double> column(const ExactFigures &f, double ExactFigures::*value)
{
    return value ? std::optional<double>(f.*value) : f.FF;
}

std::string jsonNumber(std::optional<double> value)
{
    return value && std::isfinite(*value) ? fp::shortestText(*value) : std::string("null");
}

} // namespace

std::string matrixTable(const ConditionsMatrix &matrix)
{
    std::string text = "G,Tcell";
    for (const auto &[name, value] : columns)
        text += std::string(",") + name;
    text += '\n';
    for (const MatrixRow &row : matrix.rows) {
        text += fp::shortestText(row.G) + ',' + fp::shortestText(row.Tcell);
        for (const auto &[name, value] : columns) {
            text += ',';
            if (const std::optional<double> v = column(row.figures, value))
                text += fp::shortestText(*v);
        }
        text += '\n';
    }
    return text;
}

std::string matrixJson(const ConditionsMatrix &matrix)
{
    std::string json = "{\"rows\":[";
    for (const MatrixRow &row : matrix.rows) {
        if (&row != &matrix.rows.front())
            json += ',';
        json += "{\"G\":" + jsonNumber(row.G) + ",\"Tcell\":" + jsonNumber(row.Tcell);
        for (const auto &[name, value] : columns)
            json += ",\"" + std::string(name) + "\":" + jsonNumber(column(row.figures, value));
        json += '}';
    }
    const TemperatureCoefficients &c = matrix.coefficients;
    return json + "],\"alpha_Isc\":" + jsonNumber(c.alphaIsc) + ",\"beta_Voc\":" + jsonNumber(c.betaVoc) +
           ",\"gamma_Pmax\":" + jsonNumber(c.gammaPmax) + ",\"alpha_Isc_abs\":" + jsonNumber(c.alphaIscAbs) +
           ",\"beta_Voc_abs\":" + jsonNumber(c.betaVocAbs) + ",\"gamma_Pmax_abs\":" + jsonNumber(c.gammaPmaxAbs) + "}\n";
}

} // namespace model
