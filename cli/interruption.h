#pragma once
// Ctrl+C for long subcommands: the first SIGINT only sets a flag that the work polls, so that
// it unwinds, discards its unfinished output files and ends with ExitStatus::Interrupted; a
// second SIGINT ends the program at once.

namespace cli {

/// Catches SIGINT from now on.
void catchInterruption();

/// Whether SIGINT arrived since catchInterruption() (safe to call from any thread).
bool interruptionRequested();

/// Throws CliError("interrupted", ExitStatus::Interrupted) once SIGINT has arrived.
void stopIfInterrupted();

} // namespace cli
