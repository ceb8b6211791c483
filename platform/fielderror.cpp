/*
 * Keeps a message pattern whole for later wording, while its text without the braces becomes
 * what().
 */
#include "platform/fielderror.h"

namespace platform {

namespace {

std::string plainly(const std::string &pattern)
{
    std::string text;
    for (const char c : pattern)
        if (c != '{' && c != '}')
            text += c;
    return text;
}

} // namespace

FieldError::FieldError(std::string pattern)
    : std::invalid_argument(plainly(pattern))
    , m_pattern(std::move(pattern))
{
}

std::string fieldList(const std::vector<std::string> &names)
{
    std::string list;
    // The names "a" and "b" give "{a}, {b}"; no names give an empty string.
    for (const std::string &name : names)
        list += (list.empty() ? "{" : ", {") + name + "}";
    return list;
}

} // namespace platform
