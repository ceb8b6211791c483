/*
 * Prints a measured curve's figures as text, JSON members or CSV columns, all driven by one table
 * of rows. Each row pairs a name and unit with a function that fetches the figure as an optional,
 * so the writers treat a missing figure alike whatever the member's own type. Adding or moving a
 * row changes the three formats and the CSV header together.
 */
#include "cli/measuredfiguresreport.h"

#include "cli/figurestext.h"
#include "platform/numbertext.h"

#include <optional>

namespace cli {

namespace {

struct Row {
    const char *name;
    const char *unit;
    std::optional<fit::MeasuredFigure> (*of)(const fit::MeasuredFigures &);
};

// The lambdas become plain function pointers, which need the exact return type. Isc, Pmax, Vmp and
// Imp therefore state the optional, where a deduced type would be the member's own.
constexpr Row rows[] = {
    {"Isc", "A", [](const fit::MeasuredFigures &f) -> std::optional<fit::MeasuredFigure> { return f.Isc; }},
    {"Voc", "V", [](const fit::MeasuredFigures &f) { return f.Voc; }},
    {"Pmax", "W", [](const fit::MeasuredFigures &f) -> std::optional<fit::MeasuredFigure> { return f.Pmax; }},
    {"Vmp", "V", [](const fit::MeasuredFigures &f) -> std::optional<fit::MeasuredFigure> { return f.Vmp; }},
    {"Imp", "A", [](const fit::MeasuredFigures &f) -> std::optional<fit::MeasuredFigure> { return f.Imp; }},
    {"FF", "", [](const fit::MeasuredFigures &f) { return f.FF; }},
    {"Rsc", "Ω", [](const fit::MeasuredFigures &f) { return f.Rsc; }},
    {"Roc", "Ω", [](const fit::MeasuredFigures &f) { return f.Roc; }},
};

} // namespace

std::string measuredFiguresText(const fit::MeasuredFigures &figures)
{
    std::string text;
    for (const Row &row : rows) {
        const std::optional<fit::MeasuredFigure> f = row.of(figures);
        text += padded(row.name, 6);
        if (!f) {
            text += "-\n";
            continue;
        }
        text += padded(fp::significantText(f->value, 10), 18) + padded(row.unit, 4) +
                padded("± " + fp::significantText(f->uncertainty, 2), 12) + "(" + std::to_string(f->points) +
                " points)\n";
    }
    return text;
}

void addMeasuredFiguresJson(Json &json, const fit::MeasuredFigures &figures)
{
    Json values = Json::object(), errors = Json::object(), points = Json::object();
    for (const Row &row : rows) {
        const std::optional<fit::MeasuredFigure> f = row.of(figures);
        // A missing figure keeps its key with null in all three objects, so their keys always
        // match.
        values[row.name] = f ? jsonNumber(f->value) : Json(nullptr);
        errors[row.name] = f ? jsonNumber(f->uncertainty) : Json(nullptr);
        points[row.name] = f ? Json(f->points) : Json(nullptr);
    }
    json["figures"] = values;
    json["figures_err"] = errors;
    json["figures_points"] = points;
}

std::string measuredFiguresCsvHeader()
{
    std::string header;
    for (const Row &row : rows)
        header += std::string(header.empty() ? "" : ",") + row.name + ',' + row.name + "_err," + row.name + "_points";
    return header;
}

std::string measuredFiguresCsv(const fit::MeasuredFigures &figures)
{
    std::string csv;
    for (const Row &row : rows) {
        // The test for the first column holds even when Isc is missing, because each row adds at
        // least the two commas of its empty fields.
        if (!csv.empty())
            csv += ',';
        if (const std::optional<fit::MeasuredFigure> f = row.of(figures))
            csv += fp::shortestText(f->value) + ',' + fp::shortestText(f->uncertainty) + ',' + std::to_string(f->points);
        else
            csv += ",,";
    }
    return csv;
}

std::string emptyMeasuredFiguresCsv()
{
    // Three fields per row need one comma fewer than fields: 8 rows give 8 * 3 - 1 = 23 commas,
    // the same as eight missing figures in measuredFiguresCsv, 8 * 2 within the rows and 7 between
    // them.
    return std::string(std::size(rows) * 3 - 1, ',');
}

} // namespace cli
