#include "platform/messagetext.h"

#include <algorithm>

namespace fp {

std::string withFullStop(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

std::string fileName(std::string_view executablePath)
{
    const auto slash = executablePath.rfind('/');
    return std::string(slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1));
}

std::string applicationTitle(std::string_view executablePath)
{
    std::string title = fileName(executablePath);
    title.resize(std::min(title.find('.'), title.size()));
    for (std::size_t i = 1; i < title.size(); ++i) {
        if (title[i] >= 'A' && title[i] <= 'Z')
            title[i] = static_cast<char>(title[i] - 'A' + 'a');
    }
    return title;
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

std::string padded(std::string text, std::size_t columns)
{
    std::size_t width = 0;
    for (const char c : text)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80; // UTF-8 continuation bytes take no column
    if (width < columns)
        text.append(columns - width, ' ');
    return text;
}

} // namespace fp
