#include "fit/curvereader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <system_error>

// Numbers are read with std::from_chars: correctly rounded, so the shortest round-trip texts
// that `mirelka-cli --points` writes read back to the very same doubles, locale-free and fast
// enough for files of millions of rows. The window's reader (fp::textToFloat) reads typed
// field texts as the window always has, by an extended-precision scaling that is not
// correctly rounded; it stays for the parameter options.

namespace fit {

namespace {

constexpr std::size_t chunkSize = std::size_t{1} << 16;
constexpr std::size_t longestLine = std::size_t{1} << 20;
// A control byte this early means the whole file is not text, not one line of it.
constexpr std::size_t binaryProbe = 4096;
constexpr std::size_t quotedLength = 40;

std::string withLine(const std::string &file, std::size_t line, const std::string &problem)
{
    return line ? file + ':' + std::to_string(line) + ": " + problem : file + ": " + problem;
}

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

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string quotedText(std::string_view text)
{
    if (text.size() <= quotedLength)
        return "'" + std::string(text) + "'";
    return "'" + std::string(text.substr(0, quotedLength)) + "…'";
}

// The lines of a stream, read in chunks: LF, CRLF or CR ends a line, a UTF-8 byte order mark
// at the start is passed over, control bytes and overlong lines are refused.
class LineSource {
public:
    LineSource(std::istream &in, const std::string &name)
        : m_in(in)
        , m_name(name)
    {
        fill();
        static constexpr std::string_view bom = "\xEF\xBB\xBF";
        if (std::string_view(m_buffer).starts_with(bom))
            m_pos = bom.size();
        if (m_buffer.starts_with("\xFF\xFE") || m_buffer.starts_with("\xFE\xFF"))
            throw CurveError(m_name, 0, "UTF-16 text; save the file as UTF-8");
    }

    /// The next line without its end; false at the end of the stream.
    bool next(std::string_view &line)
    {
        std::size_t end = m_pos;
        for (;;) {
            while (end < m_buffer.size() && !isLineEnd(m_buffer[end])) {
                if (isControl(m_buffer[end]))
                    refuseBinary(m_buffer[end], end);
                ++end;
            }
            if (end - m_pos > longestLine)
                throw CurveError(m_name, m_number + 1,
                                 "a line longer than " + std::to_string(longestLine) + " bytes");
            // A CR at the end of the buffer may be the first half of a CRLF.
            const bool complete = end + 1 < m_buffer.size() || (end < m_buffer.size() && m_buffer[end] == '\n');
            if (complete || m_atEnd)
                break;
            end -= m_pos;
            compact();
            fill();
            end += m_pos;
        }
        if (m_pos == m_buffer.size() && m_atEnd)
            return false;
        line = std::string_view(m_buffer).substr(m_pos, end - m_pos);
        ++m_number;
        m_pos = end;
        if (m_pos < m_buffer.size() && m_buffer[m_pos++] == '\r' && m_pos < m_buffer.size() &&
            m_buffer[m_pos] == '\n')
            ++m_pos;
        return true;
    }

    /// The line number of the last line returned, from 1.
    std::size_t number() const { return m_number; }
    /// Whether the stream held nothing but perhaps a byte order mark.
    bool wasEmpty() const { return m_number == 0; }

private:
    void fill()
    {
        const std::size_t old = m_buffer.size();
        m_buffer.resize(old + chunkSize);
        m_in.read(m_buffer.data() + old, static_cast<std::streamsize>(chunkSize));
        const auto got = static_cast<std::size_t>(m_in.gcount());
        m_buffer.resize(old + got);
        if (m_in.bad())
            throw CurveError(m_name, 0, "cannot read the file");
        if (got < chunkSize)
            m_atEnd = true;
    }

    void compact()
    {
        m_offset += m_pos;
        m_buffer.erase(0, m_pos);
        m_pos = 0;
    }

    [[noreturn]] void refuseBinary(char c, std::size_t at) const
    {
        if (m_offset + at < binaryProbe)
            throw CurveError(m_name, 0, "binary data, not a text table");
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
        throw CurveError(m_name, m_number + 1, std::string("binary data, byte ") + byte);
    }

    std::istream &m_in;
    const std::string &m_name;
    std::string m_buffer;
    std::size_t m_pos = 0;    // start of the unread part of m_buffer
    std::size_t m_offset = 0; // file offset of m_buffer[0]
    std::size_t m_number = 0;
    bool m_atEnd = false;
};

// A data row's delimiter: a semicolon, else a comma, else a tab, else blanks (' '). Numbers
// hold none of them, so a row such as "0.1,\t0.5" is still two fields.
char delimiterOf(std::string_view row)
{
    for (const char delimiter : {';', ',', '\t'})
        if (row.find(delimiter) != std::string_view::npos)
            return delimiter;
    return ' ';
}

// The fields of a line, each trimmed of blanks and of one pair of surrounding double quotes;
// blanks as the delimiter take any run of them as one.
void splitFields(std::string_view line, char delimiter, std::vector<std::string_view> &fields)
{
    fields.clear();
    const auto add = [&fields](std::string_view field) {
        field = trimmed(field);
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
            field = field.substr(1, field.size() - 2);
        fields.push_back(field);
    };
    if (delimiter != ' ') {
        for (std::size_t start = 0;;) {
            const std::size_t end = line.find(delimiter, start);
            add(line.substr(start, end - start));
            if (end == std::string_view::npos)
                return;
            start = end + 1;
        }
    }
    for (std::size_t i = 0; i < line.size();) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            add(line.substr(start, i - start));
    }
}

enum class Reading { Number, Text, NaN, Infinity, OutOfRange };

Reading readNumber(std::string_view field, double &value)
{
    // from_chars takes no plus sign.
    if (field.size() > 1 && field[0] == '+' && field[1] != '-' && field[1] != '+')
        field.remove_prefix(1);
    const char *end = field.data() + field.size();
    const auto result = std::from_chars(field.data(), end, value);
    if (result.ptr != end || result.ec == std::errc::invalid_argument)
        return Reading::Text;
    if (result.ec == std::errc::result_out_of_range)
        return Reading::OutOfRange;
    if (std::isnan(value))
        return Reading::NaN;
    return std::isinf(value) ? Reading::Infinity : Reading::Number;
}

// Whether a field is meant as a number (well formed or not), as opposed to a header word.
bool looksNumeric(std::string_view field)
{
    double ignored;
    const Reading r = readNumber(field, ignored);
    if (r != Reading::Text)
        return true;
    if (!field.empty() && (field[0] == '+' || field[0] == '-'))
        field.remove_prefix(1);
    return !field.empty() && ((field[0] >= '0' && field[0] <= '9') || field[0] == '.');
}

bool looksLikeDecimalComma(std::string_view field)
{
    const std::size_t comma = field.find(',');
    return comma != std::string_view::npos && comma + 1 < field.size() && field[comma + 1] >= '0' &&
           field[comma + 1] <= '9';
}

bool isCount(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads the rows of a table into a curve. The header (a first line of words, or for names a
// numpy-style "# V,I" comment before the first row) is split the way the first row is, so that
// header words holding a comma still line up with tab-separated numbers.
class TableReader {
public:
    TableReader(const std::string &name, const ReadOptions &options, MeasuredCurve &curve)
        : m_name(name)
        , m_options(options)
        , m_curve(curve)
        , m_byName(options.voltage.number == 0 || options.current.number == 0)
        , m_voltage(options.voltage.number - 1)
        , m_current(options.current.number - 1)
    {
    }

    void read(LineSource &lines)
    {
        std::string_view line;
        while (lines.next(line)) {
            line = trimmed(line);
            if (line.empty())
                continue;
            if (line.front() == '#') {
                if (!m_sawContent)
                    m_comment.assign(line.substr(1));
                continue;
            }
            const char delimiter = delimiterOf(line);
            splitFields(line, delimiter, m_fields);
            if (!m_sawContent) {
                m_sawContent = true;
                if (isHeader()) {
                    m_header.assign(line);
                    m_headerLine = lines.number();
                    continue;
                }
            }
            if (!m_resolved)
                resolveColumns(delimiter, lines.number());
            addRow(lines.number());
        }
    }

private:
    bool isHeader() const
    {
        if (m_byName)
            return !std::all_of(m_fields.begin(), m_fields.end(), looksNumeric);
        for (const std::size_t column : {m_voltage, m_current})
            if (column < m_fields.size() && !looksNumeric(m_fields[column]))
                return true;
        return false;
    }

    void resolveColumns(char delimiter, std::size_t firstRow)
    {
        m_resolved = true;
        if (!m_byName)
            return;
        std::vector<std::string_view> words;
        if (!m_header.empty()) {
            splitFields(m_header, delimiter, words);
            resolveNames(words, m_headerLine);
            return;
        }
        splitFields(trimmed(m_comment), delimiter, words);
        for (const ColumnSelector *s : {&m_options.voltage, &m_options.current})
            if (s->number == 0 && std::find(words.begin(), words.end(), s->name) == words.end())
                throw CurveError(m_name, firstRow, "no header line to find the column " + quotedText(s->name) + " in");
        resolveNames(words, firstRow);
    }

    void resolveNames(const std::vector<std::string_view> &header, std::size_t line)
    {
        const auto resolve = [&](const ColumnSelector &selector, std::size_t &column) {
            if (selector.number)
                return;
            const auto found = std::find(header.begin(), header.end(), selector.name);
            if (found == header.end())
                throw CurveError(m_name, line, "no column named " + quotedText(selector.name) + " in the header");
            if (std::find(found + 1, header.end(), selector.name) != header.end())
                throw CurveError(m_name, line, "two columns named " + quotedText(selector.name) + " in the header");
            column = static_cast<std::size_t>(found - header.begin());
        };
        resolve(m_options.voltage, m_voltage);
        resolve(m_options.current, m_current);
        if (m_voltage == m_current)
            throw CurveError(m_name, line, "the voltage and the current are the same column");
    }

    void addRow(std::size_t line)
    {
        if (m_fields.size() == 1)
            throw CurveError(m_name, line, "only one column; a row needs a voltage and a current");
        m_curve.V.push_back(value(m_voltage, "voltage", line));
        m_curve.I.push_back(value(m_current, "current", line));
    }

    double value(std::size_t column, const char *what, std::size_t line) const
    {
        if (column >= m_fields.size())
            throw CurveError(m_name, line,
                             "no column " + std::to_string(column + 1) + " for the " + what + "; the row has " +
                                 std::to_string(m_fields.size()));
        const std::string_view field = m_fields[column];
        if (field.empty())
            throw CurveError(m_name, line, std::string("the ") + what + " column is empty");
        double v = 0;
        switch (readNumber(field, v)) {
        case Reading::Number:
            return v;
        case Reading::NaN:
            throw CurveError(m_name, line, std::string("NaN in the ") + what + " column");
        case Reading::Infinity:
            throw CurveError(m_name, line, std::string("infinity in the ") + what + " column");
        case Reading::OutOfRange:
            throw CurveError(m_name, line, quotedText(field) + " in the " + what + " column is out of range");
        case Reading::Text:
            break;
        }
        throw CurveError(m_name, line,
                         quotedText(field) + " in the " + what + " column is not a number" +
                             (looksLikeDecimalComma(field) ? "; the decimal separator is the point" : ""));
    }

    const std::string &m_name;
    const ReadOptions &m_options;
    MeasuredCurve &m_curve;
    const bool m_byName;
    std::size_t m_voltage;
    std::size_t m_current;
    bool m_sawContent = false;
    bool m_resolved = false;
    std::string m_header;
    std::size_t m_headerLine = 0;
    std::string m_comment;
    std::vector<std::string_view> m_fields;
};

// Generated current is positive at the point nearest 0 V (points equally near count together);
// a curve with no current there is told by its highest voltage, where the model's forward
// current is positive.
CurrentSign detectSign(const MeasuredCurve &curve)
{
    double nearest = std::fabs(curve.V.front());
    for (const double v : curve.V)
        nearest = std::min(nearest, std::fabs(v));
    double sum = 0;
    for (std::size_t i = 0; i < curve.V.size(); ++i)
        if (std::fabs(curve.V[i]) == nearest)
            sum += curve.I[i];
    if (sum == 0)
        sum = -curve.I[static_cast<std::size_t>(std::max_element(curve.V.begin(), curve.V.end()) - curve.V.begin())];
    return sum > 0 ? CurrentSign::Generated : CurrentSign::Model;
}

bool allEqual(const std::vector<double> &values)
{
    return std::all_of(values.begin(), values.end(), [&](double v) { return v == values.front(); });
}

} // namespace

CurveError::CurveError(const std::string &file, std::size_t line, const std::string &problem)
    : std::runtime_error(withLine(file, line, problem))
    , m_line(line)
{
}

const char *currentSignName(CurrentSign sign)
{
    return sign == CurrentSign::Generated ? "generated" : "model";
}

std::pair<ColumnSelector, ColumnSelector> parseColumnChoice(std::string_view text)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos)
        throw std::invalid_argument("columns must be given as V,I, by numbers from 1 or header names");
    const auto selector = [](std::string_view part) {
        part = trimmed(part);
        if (part.empty())
            throw std::invalid_argument("a column must be a number from 1 or a header name");
        ColumnSelector s;
        if (!isCount(part)) {
            s.name = std::string(part);
            return s;
        }
        // Anything beyond six digits is no column of a real table.
        if (part.size() > 6 || std::stoul(std::string(part)) == 0)
            throw std::invalid_argument("column " + std::string(part) + " does not exist; columns count from 1");
        s.number = std::stoul(std::string(part));
        return s;
    };
    return {selector(text.substr(0, comma)), selector(text.substr(comma + 1))};
}

MeasuredCurve readCurve(std::istream &in, const std::string &name, const ReadOptions &options)
{
    if (options.voltage.number == options.current.number && options.voltage.name == options.current.name)
        throw CurveError(name, 0, "the voltage and the current are the same column");
    MeasuredCurve curve;
    LineSource lines(in, name);
    TableReader(name, options, curve).read(lines);

    if (lines.wasEmpty())
        throw CurveError(name, 0, "the file is empty");
    if (curve.V.empty())
        throw CurveError(name, 0, "no numeric rows");
    if (curve.V.size() < minimumPoints)
        throw CurveError(name, 0,
                         "only " + std::to_string(curve.V.size()) + " points; a fit needs at least " +
                             std::to_string(minimumPoints));
    if (allEqual(curve.I))
        throw CurveError(name, 0, "all currents are equal");
    if (allEqual(curve.V))
        throw CurveError(name, 0, "all voltages are equal");

    curve.signForced = options.sign.has_value();
    curve.sign = options.sign ? *options.sign : detectSign(curve);
    if (curve.sign == CurrentSign::Generated)
        for (double &i : curve.I)
            i = -i;
    return curve;
}

MeasuredCurve readCurveFile(const std::string &path, const ReadOptions &options)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw CurveError(path, 0, "is a directory, not a file");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw CurveError(path, 0, "cannot open the file: " + std::generic_category().message(errno));
    return readCurve(file, path, options);
}

} // namespace fit
