#include "platform/textfield.h"

#include <algorithm>

namespace platform {

namespace {

bool isBlank(char c)
{
    return blanks.find(c) != std::string_view::npos;
}

std::string_view unquoted(std::string_view field)
{
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        return field.substr(1, field.size() - 2);
    return field;
}

// Where the field from `start` ends: past a quoted part that opens it, at the next separator.
template <class IsSeparator>
std::size_t fieldEnd(std::string_view line, std::size_t start, IsSeparator isSeparator)
{
    std::size_t i = start;
    while (i < line.size() && isBlank(line[i]) && !isSeparator(line[i]))
        ++i;
    if (i < line.size() && line[i] == '"') {
        for (++i; i < line.size(); ++i) {
            if (line[i] != '"')
                continue;
            if (i + 1 < line.size() && line[i + 1] == '"')
                ++i;
            else
                break;
        }
        i = std::min(i + 1, line.size());
    }
    while (i < line.size() && !isSeparator(line[i]))
        ++i;
    return i;
}

} // namespace

std::string_view trimmed(std::string_view text, std::string_view around)
{
    const std::size_t first = text.find_first_not_of(around);
    if (first == std::string_view::npos)
        return text.substr(0, 0);
    return text.substr(first, text.find_last_not_of(around) - first + 1);
}

std::string lowered(std::string_view text)
{
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return s;
}

void splitFields(std::string_view line, char delimiter, std::vector<std::string_view> &fields)
{
    fields.clear();
    if (delimiter == ' ') {
        for (std::size_t i = 0;;) {
            while (i < line.size() && isBlank(line[i]))
                ++i;
            if (i == line.size())
                return;
            const std::size_t end = fieldEnd(line, i, isBlank);
            fields.push_back(unquoted(trimmed(line.substr(i, end - i))));
            i = end;
        }
    }
    const auto isDelimiter = [delimiter](char c) { return c == delimiter; };
    for (std::size_t start = 0;;) {
        const std::size_t end = fieldEnd(line, start, isDelimiter);
        fields.push_back(unquoted(trimmed(line.substr(start, end - start))));
        if (end == line.size())
            return;
        start = end + 1;
    }
}

std::string csvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace platform
