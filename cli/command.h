#pragma once

#include "cli/clierror.h"

namespace cli {

/// One subcommand: its constructor adds its options to the CLI::App it is given, run() does
/// the work once the command line has been read.
class Command {
public:
    virtual ~Command() = default;
    /// Runs with the options read; returns the exit status (messages already written) or throws
    /// CliError, platform::WriteError or a computation's error.
    virtual ExitStatus run() = 0;
};

} // namespace cli
