#include "platform/linesource.h"

#include <cstdio>
#include <istream>

namespace platform {

namespace {

constexpr std::size_t chunkSize = std::size_t{1} << 16;
// A control byte this early means the whole stream is not text, not one line of it.
constexpr std::size_t binaryProbe = 4096;

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Bytes no text table holds; tab, vertical tab and form feed are blanks.
bool isControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t' && c != '\v' && c != '\f' && !isLineEnd(c)) || u == 0x7F;
}

} // namespace

LineError::LineError(std::size_t line, const std::string &problem)
    : std::runtime_error(problem)
    , m_line(line)
{
}

LineSource::LineSource(std::istream &in)
    : m_in(in)
{
    fill();
    static constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (std::string_view(m_buffer).starts_with(bom))
        m_pos = bom.size();
    if (m_buffer.starts_with("\xFF\xFE") || m_buffer.starts_with("\xFE\xFF"))
        throw LineError(0, "UTF-16 text; save the file as UTF-8");
}

bool LineSource::next(std::string_view &line)
{
    std::size_t end = m_pos;
    for (;;) {
        while (end < m_buffer.size() && !isLineEnd(m_buffer[end])) {
            if (isControl(m_buffer[end]))
                refuseBinary(m_buffer[end], end);
            ++end;
        }
        if (end - m_pos > longestLine)
            throw LineError(m_number + 1, "a line longer than " + std::to_string(longestLine) + " bytes");
        // A CR at the end of the buffer may be the first half of a CRLF.
        const bool complete = end + 1 < m_buffer.size() || (end < m_buffer.size() && m_buffer[end] == '\n');
        if (complete || m_atEnd)
            break;
        // compact() moves the line's start to 0, so end is kept relative to it and the scan
        // resumes where it stopped.
        end -= m_pos;
        compact();
        fill();
        end += m_pos;
    }
    // Text after the last line end still counts as a line, but a stream that ends in a line end
    // has no empty line after it.
    if (m_pos == m_buffer.size() && m_atEnd)
        return false;
    line = std::string_view(m_buffer).substr(m_pos, end - m_pos);
    ++m_number;
    m_pos = end;
    if (m_pos < m_buffer.size() && m_buffer[m_pos++] == '\r' && m_pos < m_buffer.size() && m_buffer[m_pos] == '\n')
        ++m_pos;
    return true;
}

void LineSource::fill()
{
    const std::size_t old = m_buffer.size();
    m_buffer.resize(old + chunkSize);
    m_in.read(m_buffer.data() + old, static_cast<std::streamsize>(chunkSize));
    const auto got = static_cast<std::size_t>(m_in.gcount());
    m_buffer.resize(old + got);
    if (m_in.bad())
        throw LineError(0, "cannot read the file");
    // read() fills the whole chunk unless the stream ends or fails, so a short count marks the
    // end.
    if (got < chunkSize)
        m_atEnd = true;
}

void LineSource::compact()
{
    // refuseBinary() judges a byte by its place in the stream, so the bytes dropped here must be
    // counted.
    m_offset += m_pos;
    m_buffer.erase(0, m_pos);
    m_pos = 0;
}

void LineSource::refuseBinary(char c, std::size_t at) const
{
    if (m_offset + at < binaryProbe)
        throw LineError(0, "binary data, not a text table");
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    throw LineError(m_number + 1, std::string("binary data, byte ") + byte);
}

} // namespace platform
