#pragma once
// mirelka-cli starts in a millisecond because it holds only what a run, its text, JSON and
// points need. A command line that asks for anything else (a picture, a fit, a study) is handed
// over, unchanged, to the full program: the same command line code with drawing, the fit's
// solver and the study's threads, installed beside the libraries (lib/mirelka/).

#include <string>

namespace cli {

/// The full program's file name.
inline constexpr const char *fullProgramName = "mirelka-cli-full";

/// Whether a command line may ask for a picture: any argument that begins with --png counts.
bool asksForPicture(int argc, char **argv);

/// Whether a command line may need what only the full program has: a subcommand only it has, or
/// a picture, or --each (every row of a list, on all processors). Guessing yes is always safe (the full program reads every command line as this one
/// would); guessing no is not, so any argument that looks so counts.
bool needsFullProgram(int argc, char **argv);

/// The folder this program lies in (links resolved); empty when it cannot be told.
std::string programFolder();

/// Where the full program lies: beside this program (the build tree), else in `relativeDir`
/// from this program's folder (an installation); empty when neither exists.
std::string fullProgramPath(const std::string &relativeDir);

/// Replaces this process by the full program with the same arguments; returns only on failure,
/// with the reason.
std::string handOver(const std::string &path, char **argv);

} // namespace cli
