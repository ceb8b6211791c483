#include "study/studyrow.h"

#include "model/characteristicrun.h"
#include "model/exactcell.h"
#include "model/parametertable.h"
#include "platform/numbertext.h"

#include <exception>

namespace study {

namespace {

// The error column holds free text: quoted as CSV wants when it carries a delimiter or quote.
void appendField(std::string &text, const std::string &field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        text += field;
        return;
    }
    text += '"';
    for (char c : field) {
        if (c == '"')
            text += '"';
        text += c;
    }
    text += '"';
}

void setFigures(StudyRow &row, const model::CurveFigures &figures)
{
    for (std::size_t i = 0; i < model::figureFields.size(); ++i)
        row.figures[i] = figures.*model::figureFields[i].value;
}

void exactFigures(StudyRow &row)
{
    const model::ExactFigures exact = model::ExactCell(row.cell).figures();
    setFigures(row, model::asCurveFigures(exact));
    for (std::size_t i = 0; i < model::figureFields.size(); ++i) {
        if (model::figureFields[i].value == &model::CurveFigures::FF && !exact.FF)
            row.figures[i].reset(); // a dark cell has none
    }
}

} // namespace

StudyRow computeRow(const model::CellParameters &cell, StudyMode mode)
{
    StudyRow row;
    row.cell = cell;
    try {
        if (mode == StudyMode::GridSearch)
            setFigures(row, model::runCharacteristic(cell).figures);
        else
            exactFigures(row);
    } catch (const std::exception &e) {
        row.figures = {};
        row.error = e.what();
    }
    return row;
}

std::string studyHeader()
{
    std::string header;
    for (const model::ParameterField &field : model::parameterFields)
        header += std::string(field.name) + ',';
    for (const model::FigureField &field : model::figureFields)
        header += std::string(field.name) + ',';
    return header + "error\n";
}

void appendRowText(std::string &text, const StudyRow &row)
{
    for (const model::ParameterField &field : model::parameterFields)
        text += fp::shortestText(row.cell.*field.value) + ',';
    for (const std::optional<double> &figure : row.figures) {
        if (figure)
            text += fp::shortestText(*figure);
        text += ',';
    }
    appendField(text, row.error);
    text += '\n';
}

} // namespace study
