#pragma once
// A value given to a library that cannot be used, with the fields it concerns named in braces:
// "{step} must be greater than 0". Each front end names the fields its own way (the command
// line "--step", Python the keyword "step"); what() names them plainly.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FieldError : public std::invalid_argument {
public:
    /// `pattern` names each field in braces.
    explicit FieldError(std::string pattern);

    /// The message with each field named by `name(field)`.
    template <class Name>
    std::string worded(Name name) const
    {
        std::string text;
        std::size_t from = 0;
        for (std::size_t open; (open = m_pattern.find('{', from)) != std::string::npos;) {
            const std::size_t close = m_pattern.find('}', open);
            text.append(m_pattern, from, open - from);
            text += name(std::string_view(m_pattern).substr(open + 1, close - open - 1));
            from = close + 1;
        }
        return text + m_pattern.substr(from);
    }

private:
    std::string m_pattern;
};

/// The fields as a pattern's list: "{alpha}, {beta}, {Rs}".
std::string fieldList(const std::vector<std::string> &names);

} // namespace platform
