#pragma once
// Checked, buffered writing to an open file descriptor: every byte reaches the descriptor or a
// WriteError names the output and the system's reason.

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

/// A write that failed; the message is "cannot write 'NAME': REASON".
class WriteError : public std::runtime_error {
public:
    /// `error` is the errno value of the failure.
    WriteError(const std::string &name, int error);
};

/// Buffered writes to a descriptor it does not own.
class FdWriter {
public:
    /// `name` is how messages call the output.
    FdWriter(int fd, std::string name);
    FdWriter(const FdWriter &) = delete;
    FdWriter &operator=(const FdWriter &) = delete;
    FdWriter(FdWriter &&) = default;
    FdWriter &operator=(FdWriter &&) = default;

    /// Appends bytes; throws WriteError when the buffered part cannot be written.
    void write(std::string_view bytes);
    /// Hands every buffered byte to the descriptor; throws WriteError.
    void flush();
    /// The output's name in messages.
    const std::string &name() const { return m_name; }

private:
    void writeOut(std::string_view bytes);

    int m_fd;
    std::string m_name;
    std::string m_buffer;
};

} // namespace platform
