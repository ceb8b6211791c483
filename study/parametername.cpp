#include "study/parametername.h"

#include "model/parametertable.h"

namespace study {

namespace {

constexpr std::size_t cellCount = model::parameterFields.size();

} // namespace

std::size_t parameterIndex(std::string_view name)
{
    std::size_t i = 0;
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

const char *parameterName(std::size_t i)
{
    return i < cellCount ? model::parameterFields[i].name : model::secondDiodeFields[i - cellCount].name;
}

const char *parameterUnit(std::size_t i)
{
    return i < cellCount ? model::parameterFields[i].unit : model::secondDiodeFields[i - cellCount].unit;
}

bool isSecondDiodeParameter(std::size_t i)
{
    return i >= cellCount;
}

double &parameterValue(model::CellParameters &cell, model::SecondDiode &second, std::size_t i)
{
    return i < cellCount ? cell.*model::parameterFields[i].value : second.*model::secondDiodeFields[i - cellCount].value;
}

} // namespace study
