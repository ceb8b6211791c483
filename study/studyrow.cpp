#include "study/studyrow.h"

#include "model/characteristicrun.h"
#include "model/exactcell.h"
#include "model/twodiodecell.h"
#include "model/parametertable.h"
#include "platform/numbertext.h"

#include <exception>
#include <stdexcept>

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
    // Without a second diode the two-diode cell is the one-diode cell, bit for bit.
    const model::ExactFigures exact = model::TwoDiodeCell(row.cell, row.second).figures();
    setFigures(row, model::asCurveFigures(exact));
    for (std::size_t i = 0; i < model::figureFields.size(); ++i) {
        if (model::figureFields[i].value == &model::CurveFigures::FF && !exact.FF)
            row.figures[i].reset(); // a dark cell has none
    }
}

} // namespace

StudyRow computeRow(const model::CellParameters &cell, StudyMode mode, const model::SecondDiode &second)
{
    StudyRow row;
    row.cell = cell;
    row.second = second;
    try {
        if (mode == StudyMode::GridSearch && second.Jo2 != 0)
            throw std::invalid_argument("the grid search has no second diode: --exact solves it");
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

std::string studyHeader(bool secondDiode)
{
    std::string header;
    for (const model::ParameterField &field : model::parameterFields)
        header += std::string(field.name) + ',';
    if (secondDiode)
        for (const model::SecondDiodeField &field : model::secondDiodeFields)
            header += std::string(field.name) + ',';
    for (const model::FigureField &field : model::figureFields)
        header += std::string(field.name) + ',';
    return header + "error\n";
}

void appendRowText(std::string &text, const StudyRow &row, bool secondDiode)
{
    for (const model::ParameterField &field : model::parameterFields)
        text += fp::shortestText(row.cell.*field.value) + ',';
    if (secondDiode)
        for (const model::SecondDiodeField &field : model::secondDiodeFields)
            text += fp::shortestText(row.second.*field.value) + ',';
    for (const std::optional<double> &figure : row.figures) {
        if (figure)
            text += fp::shortestText(*figure);
        text += ',';
    }
    appendField(text, row.error);
    text += '\n';
}

} // namespace study
