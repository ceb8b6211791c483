#include "platform/fdwriter.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t bufferSize = 1 << 16;

} // namespace

WriteError::WriteError(const std::string &name, int error)
    : std::runtime_error("cannot write '" + name + "': " + std::strerror(error))
{
}

FdWriter::FdWriter(int fd, std::string name)
    : m_fd(fd)
    , m_name(std::move(name))
{
    m_buffer.reserve(bufferSize);
}

void FdWriter::write(std::string_view bytes)
{
    if (m_buffer.size() + bytes.size() > bufferSize) {
        flush();
        if (bytes.size() >= bufferSize) {
            writeOut(bytes);
            return;
        }
    }
    m_buffer.append(bytes);
}

void FdWriter::flush()
{
    // The buffer is dropped even when the write fails: the output is lost by then.
    const std::string pending = std::move(m_buffer);
    m_buffer.clear();
    m_buffer.reserve(bufferSize);
    writeOut(pending);
}

void FdWriter::writeOut(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw WriteError(m_name, errno);
        }
        if (written == 0) // no progress and no reason: do not spin
            throw WriteError(m_name, EIO);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace platform
