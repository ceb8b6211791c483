/*
 * Turns a conditions matrix into CSV text or a JSON object. Both writers take a row's figures from
 * rowFigures, which pairs each name with an optional value, so the names and their order agree
 * between the two forms. A missing figure becomes an empty CSV field or a JSON null, and the row
 * keeps its full set of columns or keys.
 */
#include "report/matrixtext.h"

#include "model/figurelist.h"
#include "platform/numbertext.h"

#include <optional>
#include <utility>
#include <vector>

namespace report {

namespace {

// A row's figures in column order: the rating's, then the maximum power point; none for a dark
// device's FF.
std::vector<std::pair<const char *, std::optional<double>>> rowFigures(const model::ExactFigures &f)
{
    std::vector<std::pair<const char *, std::optional<double>>> figures;
    // Just the first ratingFigureCount entries of figureFields are taken, so the rating's figures
    // must stay in front in that table.
    for (std::size_t k = 0; k < model::ratingFigureCount; ++k)
        figures.emplace_back(model::figureFields[k].name, model::exactFigure(f, model::figureFields[k]));
    for (const model::PowerPointField &field : model::powerPointFields)
        figures.emplace_back(field.name, f.*field.value);
    return figures;
}

} // namespace

std::string matrixTable(const model::ConditionsMatrix &matrix)
{
    std::string text = "G,Tcell";
    // Default figures serve here for their names alone, so the header follows a change to
    // rowFigures.
    for (const auto &[name, value] : rowFigures({}))
        text += std::string(",") + name;
    text += '\n';
    for (const model::MatrixRow &row : matrix.rows) {
        text += fp::shortestText(row.G) + ',' + fp::shortestText(row.Tcell);
        for (const auto &[name, value] : rowFigures(row.figures)) {
            text += ',';
            // The comma is already written, so a missing FF gives two commas in a row and the
            // later columns keep their place.
            if (value)
                text += fp::shortestText(*value);
        }
        text += '\n';
    }
    return text;
}

Json matrixJson(const model::ConditionsMatrix &matrix)
{
    Json rows = Json::array();
    for (const model::MatrixRow &row : matrix.rows) {
        Json json = Json::object();
        json["G"] = jsonNumber(row.G);
        json["Tcell"] = jsonNumber(row.Tcell);
        for (const auto &[name, value] : rowFigures(row.figures))
            json[name] = value ? jsonNumber(*value) : Json(nullptr);
        rows.push_back(std::move(json));
    }
    const model::TemperatureCoefficients &c = matrix.coefficients;
    Json json = Json::object();
    json["rows"] = std::move(rows);
    json["alpha_Isc"] = jsonNumber(c.alphaIsc);
    json["beta_Voc"] = jsonNumber(c.betaVoc);
    json["gamma_Pmax"] = jsonNumber(c.gammaPmax);
    json["alpha_Isc_abs"] = jsonNumber(c.alphaIscAbs);
    json["beta_Voc_abs"] = jsonNumber(c.betaVocAbs);
    json["gamma_Pmax_abs"] = jsonNumber(c.gammaPmaxAbs);
    return json;
}

} // namespace report
