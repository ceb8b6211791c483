#pragma once
// One output of a subcommand, named on the command line: "-" is standard output, any other
// name a file that replaces its target only when finish() succeeds. Create an Output only once
// the command line and its parameters have been read: a file's temporary copy appears beside
// the target at construction, and nothing is written to standard output before write().

#include "platform/atomicfile.h"
#include "platform/fdwriter.h"

#include <memory>
#include <string>
#include <string_view>

namespace cli {

class Output {
public:
    /// Opens the output; throws platform::WriteError when a file cannot be created.
    explicit Output(const std::string &name);
    /// Whether `name` means standard output.
    static bool isStandardOutput(std::string_view name) { return name == "-"; }

    /// Appends bytes (buffered; a subcommand may stream millions of rows); throws platform::WriteError.
    void write(std::string_view bytes);
    /// Standard output: hands the buffered bytes on now, for output that trickles out over a
    /// long time. A file appears only at finish() anyway. Throws platform::WriteError.
    void flush();
    /// Writes out everything and, for a file, puts it in place; throws platform::WriteError.
    void finish();

private:
    std::unique_ptr<platform::AtomicFile> m_file;
    std::unique_ptr<platform::FdWriter> m_standardOutput;
};

} // namespace cli
