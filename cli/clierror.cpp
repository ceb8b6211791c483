/*
 * Builds the command line's failures and puts its messages on standard error through printNote,
 * which printError calls after adding the full stop.
 */
#include "cli/clierror.h"

#include "platform/messagetext.h"

#include <cstdio>

namespace cli {

CliError::CliError(const std::string &message, ExitStatus status)
    : std::runtime_error(message)
    , m_status(status)
{
}

std::string optionWords(const platform::FieldError &error)
{
    return error.worded([](std::string_view field) { return "--" + std::string(field); });
}

void printError(std::string_view message)
{
    printNote(fp::withFullStop(message));
}

void printNote(std::string_view text)
{
    // The line is put together first, so prefix, text and newline go out in one fwrite.
    const std::string line = "mirelka-cli: " + std::string(text) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace cli
