#pragma once
// How mirelka-cli ends: its exit statuses, the error that carries one, and its messages on
// standard error.

#include "platform/fielderror.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace cli {

/// The exit statuses of every subcommand.
enum class ExitStatus {
    Success = 0,
    Failed = 1,        ///< a failed run, an unreadable input file, an output that cannot be written
    Usage = 2,         ///< a wrong command line; the usage line follows the message
    Interrupted = 130, ///< stopped by SIGINT
};

/// A failure of the command line with the status it ends the program with.
class CliError : public std::runtime_error {
public:
    CliError(const std::string &message, ExitStatus status);
    /// The exit status this failure ends the program with.
    ExitStatus status() const { return m_status; }

private:
    ExitStatus m_status;
};

/// The message with its fields named as options: "--step must be greater than 0".
std::string optionWords(const platform::FieldError &error);

/// Writes "mirelka-cli: MESSAGE." on standard error (the full stop added as in the window's boxes).
void printError(std::string_view message);

/// Writes "mirelka-cli: TEXT" on standard error as it is.
void printNote(std::string_view text);

} // namespace cli
