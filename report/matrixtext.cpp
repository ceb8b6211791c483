#include "report/matrixtext.h"

#include "platform/numbertext.h"

#include <array>
#include <optional>
#include <utility>

namespace report {

namespace {

// The columns after G and Tcell, in table order.
constexpr std::array<std::pair<const char *, double model::ExactFigures::*>, 7> columns{{
    {"Voc", &model::ExactFigures::Voc},
    {"Isc", &model::ExactFigures::Isc},
    {"Pmax", &model::ExactFigures::Pmax},
    {"FF", nullptr}, // optional: none for a dark device
    {"Eff", &model::ExactFigures::efficiency},
    {"Vmp", &model::ExactFigures::Vmp},
    {"Imp", &model::ExactFigures::Imp},
}};

std::optional<double> column(const model::ExactFigures &f, double model::ExactFigures::*value)
{
    return value ? std::optional<double>(f.*value) : f.FF;
}

} // namespace

std::string matrixTable(const model::ConditionsMatrix &matrix)
{
    std::string text = "G,Tcell";
    for (const auto &[name, value] : columns)
        text += std::string(",") + name;
    text += '\n';
    for (const model::MatrixRow &row : matrix.rows) {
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

} // namespace report
