#pragma once
// A file that appears complete or not at all: the bytes go to a temporary file beside the
// target, which commit() renames over it. Until then the target stays as it was, and a file
// never committed is removed. A target that exists and cannot be replaced by a rename (a
// device such as /dev/null, a pipe) is written in place.

#include "platform/fdwriter.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class AtomicFile {
public:
    /// Creates the temporary file beside `target` (through a symbolic link, beside the file it
    /// names); throws WriteError naming `target`.
    explicit AtomicFile(std::string target);
    /// Removes the temporary file unless it was committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    /// Appends bytes (buffered); throws WriteError.
    void write(std::string_view bytes);
    /// Writes out, syncs and closes the file and renames it over the target; throws WriteError.
    void commit();
    /// The target's name as given.
    const std::string &target() const { return m_target; }

private:
    void discard();

    std::string m_target;
    std::string m_file;      ///< the file replaced: the target or the file its link names
    std::string m_temporary; ///< empty when the target is written in place
    int m_fd = -1;
    std::unique_ptr<FdWriter> m_writer;
    bool m_committed = false;
};

} // namespace platform
