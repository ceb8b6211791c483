/*
 * Brings paths and messages into the form shown to the user.
 */
#include "platform/messagetext.h"

#include <algorithm>

namespace fp {

std::string withFullStop(std::string_view message)
{
    std::string text(message);
    // Compared as unsigned, so a message ending in a multi-byte UTF-8 character gets the stop too;
    // "Done!" stays as it is because "!" sorts below ".".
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
    // "/opt/CellFit.bin" becomes "Cellfit"; without a dot, min() keeps the whole name.
    title.resize(std::min(title.find('.'), title.size()));
    for (std::size_t i = 1; i < title.size(); ++i) {
        if (title[i] >= 'A' && title[i] <= 'Z')
            title[i] = static_cast<char>(title[i] - 'A' + 'a');
    }
    return title;
}

} // namespace fp
