#pragma once
// The lines of a text stream, read in chunks: LF, CRLF or CR ends a line, a UTF-8 byte order
// mark at the start is passed over, UTF-16, control bytes and overlong lines are refused. The
// readers of measured curves and of cell files both take their lines from here.

#include <cstddef>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

/// A stream that is no text table; `line()` is 0 when the problem concerns the whole stream.
class LineError : public std::runtime_error {
public:
    /// The message is `problem` alone; readers put their file name and the line before it.
    LineError(std::size_t line, const std::string &problem);
    /// The 1-based line the problem is on, 0 for the whole stream.
    std::size_t line() const { return m_line; }

private:
    std::size_t m_line;
};

class LineSource {
public:
    /// Starts reading `in`; throws LineError for UTF-16 text and a stream that cannot be read.
    explicit LineSource(std::istream &in);

    /// The next line without its end (valid until the next call); false at the end of the
    /// stream. Throws LineError.
    bool next(std::string_view &line);

    /// The line number of the last line returned, from 1.
    std::size_t number() const { return m_number; }
    /// Whether the stream held nothing but perhaps a byte order mark.
    bool wasEmpty() const { return m_number == 0; }

    /// The longest line read, in bytes.
    static constexpr std::size_t longestLine = std::size_t{1} << 20;

private:
    void fill();
    void compact();
    [[noreturn]] void refuseBinary(char c, std::size_t at) const;

    std::istream &m_in;
    std::string m_buffer;
    std::size_t m_pos = 0;    // start of the unread part of m_buffer
    std::size_t m_offset = 0; // stream offset of m_buffer[0]
    std::size_t m_number = 0;
    bool m_atEnd = false;
};

} // namespace platform
