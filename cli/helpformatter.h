#pragma once
// mirelka-cli's --help layout on CLI11: the usage line first, then the description, the option
// groups one blank line apart, the subcommands and the notes.

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter();
    /// The whole help text of `app`, called `name` on the usage line.
    std::string make_help(const CLI::App *app, std::string name, CLI::AppFormatMode mode) const override;
    /// One titled group of options.
    std::string make_group(std::string group, bool isPositional,
                           std::vector<const CLI::Option *> options) const override;
};

/// The words of `text` (one paragraph) in lines of at most `width` bytes, each ended by '\n'.
std::string wrapped(std::string_view text, std::size_t width);

/// "mirelka-cli" or "mirelka-cli SUBCOMMAND": the name of `app` on its usage line.
std::string commandName(const CLI::App &app);

} // namespace cli
