/*
 * Computes the figures of one device and writes them as CSV. computeRow solves the device in the
 * chosen mode and turns a std::exception into the row's error text, so a cell that cannot be
 * solved still gives a row. studyHeader and appendRowText choose their columns through
 * shownParameter and must be given the same two flags, or values would stand under the wrong
 * names.
 */
#include "study/studyrow.h"

#include "model/characteristicrun.h"
#include "model/conditions.h"
#include "model/exactcell.h"
#include "model/twodiodecell.h"
#include "model/parametertable.h"
#include "platform/textfield.h"
#include "platform/numbertext.h"
#include "study/parametername.h"

#include <exception>
#include <stdexcept>

namespace study {

namespace {

void setFigures(StudyRow &row, const model::CurveFigures &figures)
{
    // Position i in row.figures belongs to figureFields[i]; studyHeader relies on the same order.
    for (std::size_t i = 0; i < model::figureFields.size(); ++i)
        row.figures[i] = figures.*model::figureFields[i].value;
}

void exactFigures(StudyRow &row)
{
    // Without a second diode and conditions the device is the one-diode cell, bit for bit.
    const model::ExactFigures exact = model::ExactDevice(row.device).figures();
    setFigures(row, model::asCurveFigures(exact));
    // FF is found by its member pointer, not its position, so the order of the table may change.
    for (std::size_t i = 0; i < model::figureFields.size(); ++i) {
        if (model::figureFields[i].value == &model::CurveFigures::FF && !exact.FF)
            row.figures[i].reset(); // a dark cell has none
    }
}

// The table's columns: the seven always, the conditions and the second diode when in the study.
bool shownParameter(std::size_t i, bool conditions, bool secondDiode)
{
    // With conditions off and the second diode on, the seven cell parameters are followed directly
    // by Jo2 and n2.
    return isSecondDiodeParameter(i) ? secondDiode : !isCondition(i) || conditions;
}

} // namespace

StudyRow computeRow(const model::DeviceParameters &device, StudyMode mode)
{
    StudyRow row;
    row.device = device;
    try {
        // The grid search is given device.cell alone and would leave the second diode out; the
        // throw lands in the catch below and becomes this row's error.
        if (mode == StudyMode::GridSearch && device.second.Jo2 != 0)
            throw std::invalid_argument("the grid search has no second diode: --exact solves it");
        if (mode == StudyMode::GridSearch)
            setFigures(row, model::runCharacteristic(device.cell).figures);
        else
            exactFigures(row);
    } catch (const std::exception &e) {
        // Figures set before a failure are dropped, so a row with an error has none.
        row.figures = {};
        row.error = e.what();
    }
    return row;
}

std::string studyHeader(bool conditions, bool secondDiode)
{
    std::string header;
    for (std::size_t i = 0; i < parameterCount; ++i)
        if (shownParameter(i, conditions, secondDiode))
            header += std::string(parameterName(i)) + ',';
    for (const model::FigureField &field : model::figureFields)
        header += std::string(field.name) + ',';
    return header + "error\n";
}

void appendRowText(std::string &text, const StudyRow &row, bool conditions, bool secondDiode)
{
    for (std::size_t i = 0; i < parameterCount; ++i)
        if (shownParameter(i, conditions, secondDiode))
            text += fp::shortestText(parameterValue(row.device, i)) + ',';
    for (const std::optional<double> &figure : row.figures) {
        if (figure)
            text += fp::shortestText(*figure);
        // The comma follows even an absent figure, which keeps the error in the last column.
        text += ',';
    }
    text += platform::csvField(row.error);
    text += '\n';
}

} // namespace study
