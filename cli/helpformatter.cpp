/*
 * Lays out the help text by overriding two steps of CLI11's formatter and leaving the rest to the
 * base class. make_help fixes the order of the parts, and make_group writes a title and its
 * options without a blank line of its own.
 */
#include "cli/helpformatter.h"

#include <algorithm>

namespace cli {

HelpFormatter::HelpFormatter()
{
    label("Usage", "usage");
    column_width(20);
}

std::string HelpFormatter::make_help(const CLI::App *app, std::string name, CLI::AppFormatMode mode) const
{
    if (mode == CLI::AppFormatMode::Sub)
        return make_expanded(app);
    return make_usage(app, name) + '\n' + make_description(app) + '\n' + make_positionals(app) +
           make_groups(app, mode) + make_subcommands(app, mode) + '\n' + make_footer(app);
}

std::string HelpFormatter::make_group(std::string group, bool isPositional,
                                      std::vector<const CLI::Option *> options) const
{
    std::string text = group + ":\n";
    for (const CLI::Option *option : options)
        text += make_option(option, isPositional);
    return text;
}

std::string wrapped(std::string_view text, std::size_t width)
{
    std::string lines, line;
    for (std::size_t start = text.find_first_not_of(' '); start != std::string_view::npos;) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        // The 1 is the joining space: at width 5, "aa bb" fits with 2 + 1 + 2 = 5 and a following
        // "cc" starts a new line. A word longer than the width is not split but gets a line to
        // itself.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines += line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + std::string(word);
        start = text.find_first_not_of(' ', end);
    }
    return line.empty() ? lines : lines + line + '\n';
}

std::string commandName(const CLI::App &app)
{
    const CLI::App *parent = app.get_parent();
    // The program itself has no parent, which ends the recursion.
    return parent ? commandName(*parent) + " " + app.get_name() : app.get_name();
}

} // namespace cli
