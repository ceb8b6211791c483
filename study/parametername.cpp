/*
 * Maps one flat parameter index onto three tables: the cell parameters, the conditions and the
 * second diode's fields. isCondition and isSecondDiodeParameter decide which table an index falls
 * in, and condition and secondField subtract that table's start. The functions for name, unit,
 * reading and writing all branch this way, so a new group of parameters needs a branch in each.
 */
#include "study/parametername.h"

#include "model/conditiontable.h"
#include "model/parametertable.h"

#include <cmath>

namespace study {

namespace {

constexpr std::size_t cellParameters = model::parameterFields.size();
constexpr std::size_t conditionParameters = 3;
// With seven cell parameters, the conditions take indices 7 to 9 and the second diode 10 and 11.
constexpr std::size_t secondDiodeStart = cellParameters + conditionParameters;
static_assert(parameterCount == secondDiodeStart + model::secondDiodeFields.size(), "G, Tcell, cells, then Jo2 and n2");

// The conditions a study varies are the first three of the condition table.
const model::ConditionField &condition(std::size_t index)
{
    return model::conditionFields[index - cellParameters];
}

// The second diode's parameters in the second diode table.
const model::SecondDiodeField &secondField(std::size_t index)
{
    return model::secondDiodeFields[index - secondDiodeStart];
}

} // namespace

std::size_t parameterIndex(std::string_view name)
{
    std::size_t i = 0;
    // An unknown name runs the loop to its end and gives parameterCount, which callers must test
    // for before using it as an index.
    while (i < parameterCount && name != parameterName(i))
        ++i;
    return i;
}

std::string parameterNames()
{
    std::string names;
    for (std::size_t i = 0; i < parameterCount; ++i)
        names += std::string(names.empty() ? "" : ", ") + parameterName(i);
    return names;
}

const char *parameterName(std::size_t index)
{
    if (isSecondDiodeParameter(index))
        return secondField(index).name;
    return isCondition(index) ? condition(index).name : model::parameterFields[index].name;
}

const char *parameterUnit(std::size_t index)
{
    if (isSecondDiodeParameter(index))
        return secondField(index).unit;
    return isCondition(index) ? condition(index).unit : model::parameterFields[index].unit;
}

bool isCondition(std::size_t index)
{
    return index >= cellParameters && index < secondDiodeStart;
}

bool isSecondDiodeParameter(std::size_t index)
{
    // There is no upper bound here: parameterCount itself would pass, so the index must already be
    // known to be below it.
    return index >= secondDiodeStart;
}

double parameterValue(const model::DeviceParameters &device, std::size_t index)
{
    if (isSecondDiodeParameter(index))
        return device.second.*secondField(index).value;
    return isCondition(index) ? condition(index).get(device) : device.cell.*model::parameterFields[index].value;
}

// Conditions are stored by their table's set function, the other parameters directly through a
// member pointer.
void setParameter(model::DeviceParameters &device, std::size_t index, double value)
{
    if (isSecondDiodeParameter(index))
        device.second.*secondField(index).value = value;
    else if (isCondition(index))
        condition(index).set(device, value);
    else
        device.cell.*model::parameterFields[index].value = value;
}

bool wholeCells(double value)
{
    // NaN fails the comparisons and infinity the upper limit, so just finite values reach floor;
    // 2.5 then differs from its floor of 2.
    return value >= 1 && value <= model::maximumCells && value == std::floor(value);
}

} // namespace study
