#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace cli {

/// The seven parameter options in reading order, with the window's initial texts.
struct ParameterOption {
    const char *name;
    const char *defaultText;
};
inline constexpr std::array<ParameterOption, 7> parameterOptions{{
    {"S", "0.5"},
    {"Jo", "1e-13"},
    {"Jph", "10e-3"},
    {"Rs", "10"},
    {"Rsh", "50e3"},
    {"n", "1"},
    {"T", "300"},
}};

struct Options {
    std::array<std::string, 7> texts;
    std::string pointsFile; ///< empty: none; "-": standard output
    std::string pngFile;
    bool json = false;
    bool help = false;
    bool version = false;
};

/// Reads the command line; std::nullopt and a reason in `error` when it is wrong.
std::optional<Options> parseOptions(const std::vector<std::string> &args, std::string &error);

/// The one-line usage.
std::string usageLine();

/// The --help text.
std::string helpText();

} // namespace cli
