/*
 * Builds the CSV text of a conditions matrix. One column list drives both the header and the rows,
 * so names and values stay aligned; G and Tcell come before it in both.
 */
#include "model/matrixtext.h"

#include "platform/numbertext.h"

#include <array>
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
    // The null pointer marks FF, whose member is itself optional and so does not fit the list's
    // plain double pointers.
    return value ? std::optional<double>(f.*value) : f.FF;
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
            // Without a value only the comma already written remains, so the later columns keep
            // their places.
            if (const std::optional<double> v = column(row.figures, value))
                text += fp::shortestText(*v);
        }
        text += '\n';
    }
    return text;
}

} // namespace model
