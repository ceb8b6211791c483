/*
 * Decides from the raw arguments whether a command line needs the full program, finds that program
 * and replaces this process by it. The tests look at the text alone, before any option is parsed,
 * so a file named like a full-only subcommand counts as well. fullProgramPath builds on
 * programFolder, and an empty string from either means that nothing was found.
 */
#include "cli/handover.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace cli {

namespace {

bool isFullOnlySubcommand(std::string_view argument, std::span<const Subcommand> subcommands)
{
    for (const Subcommand &s : subcommands) {
        // An entry without a make function is known by name but cannot be run here.
        if (!s.make && argument == s.name)
            return true;
    }
    return false;
}

bool isProgram(const std::string &path)
{
    return ::access(path.c_str(), X_OK) == 0;
}

} // namespace

bool asksForPicture(int argc, char **argv)
{
    for (int k = 1; k < argc; ++k) {
        if (std::string_view(argv[k]).starts_with("--png"))
            return true;
    }
    return false;
}

bool needsFullProgram(int argc, char **argv, std::span<const Subcommand> subcommands)
{
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument = argv[k];
        if (isFullOnlySubcommand(argument, subcommands) || argument.starts_with("--each"))
            return true;
    }
    return asksForPicture(argc, argv);
}

std::string programFolder()
{
    char path[4096];
    // readlink writes no terminating zero, so the end of the text comes from its return value.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string_view self(path, static_cast<std::size_t>(length));
    const std::size_t slash = self.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(self.substr(0, slash));
}

std::string fullProgramPath(const std::string &relativeDir)
{
    const std::string folder = programFolder();
    if (folder.empty())
        return {};
    for (const std::string &candidate :
         {folder + '/' + fullProgramName, folder + '/' + relativeDir + '/' + fullProgramName}) {
        if (isProgram(candidate))
            return candidate;
    }
    return {};
}

std::string handOver(const std::string &path, char **argv)
{
    ::execv(path.c_str(), argv);
    // Reached only when execv fails, since on success it does not return.
    return std::strerror(errno);
}

} // namespace cli
