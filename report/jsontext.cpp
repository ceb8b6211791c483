/*
 * Writes a JSON value as text by recursion into objects and arrays, and formats floating-point
 * numbers itself instead of leaving them to the library.
 */
#include "report/jsontext.h"

#include "platform/numbertext.h"

#include <cmath>

namespace report {

Json jsonNumber(double value)
{
    return std::isfinite(value) ? Json(value) : Json(nullptr);
}

std::string jsonText(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        std::string text = "{";
        for (const auto &[key, item] : value.items()) {
            // Text longer than the opening brace means a member is already written, so a comma
            // comes first; an empty object stays {}.
            if (text.size() > 1)
                text += ',';
            // The key goes through jsonText as a string value so that it is escaped too.
            text += jsonText(Json(key)) + ':' + jsonText(item);
        }
        return text + '}';
    }
    case Json::value_t::array: {
        std::string text = "[";
        for (const Json &item : value) {
            if (text.size() > 1)
                text += ',';
            text += jsonText(item);
        }
        return text + ']';
    }
    case Json::value_t::number_float: {
        const double number = value.get<double>();
        return std::isfinite(number) ? fp::shortestText(number) : "null";
    }
    default:
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

} // namespace report
