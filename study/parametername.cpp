#include "study/parametername.h"

#include "model/parametertable.h"

namespace study {

std::size_t parameterIndex(std::string_view name)
{
    std::size_t i = 0;
    while (i < model::parameterFields.size() && name != model::parameterFields[i].name)
        ++i;
    return i;
}

std::string parameterNames()
{
    std::string names;
    for (const model::ParameterField &field : model::parameterFields)
        names += std::string(names.empty() ? "" : ", ") + field.name;
    return names;
}

} // namespace study
