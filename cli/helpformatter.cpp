#include "cli/helpformatter.h"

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

std::string commandName(const CLI::App &app)
{
    const CLI::App *parent = app.get_parent();
    return parent ? commandName(*parent) + " " + app.get_name() : app.get_name();
}

} // namespace cli
