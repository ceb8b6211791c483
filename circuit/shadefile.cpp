/*
 * Reads shaded cells from comma-separated text, a header naming the columns in any order and then
 * one row per cell, and checks them against the device's layout. readShadeFile opens the path and
 * passes the stream to readShade, which skips blank lines and # lines, gives the first remaining
 * line to Reader::header and the later ones to Reader::row. The header has to come first because
 * rows are decoded by the column positions it records. A Reader also remembers the places already
 * given, so each text needs its own. Bad input ends the reading with a ShadeError.
 */
#include "circuit/shadefile.h"

#include "platform/linesource.h"
#include "platform/textfield.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>

namespace circuit {

namespace {

constexpr std::size_t quotedLength = 40;

// The enumerators index both columnNames and Reader::m_where, so a new column goes before
// columnCount with its name at the same position.
enum Column { String, Module, Cell, G, Tcell, columnCount };
constexpr std::array<const char *, columnCount> columnNames{"string", "module", "cell", "G", "Tcell"};

std::string withLine(const std::string &file, std::size_t line, const std::string &problem)
{
    return line ? file + ':' + std::to_string(line) + ": " + problem : file + ": " + problem;
}

std::string quoted(std::string_view text)
{
    std::string q(1, '\'');
    // A text of exactly 40 bytes is shown whole; from 41 on, the first 40 are followed by an
    // ellipsis.
    q.append(text.substr(0, quotedLength));
    q.append(text.size() > quotedLength ? "…'" : "'");
    return q;
}

// The returned views point into the line's own characters, so they must not outlive it. Empty
// fields are kept: "1,,800" gives three, the second empty. Quotation marks have no special
// meaning.
std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t comma = line.find(',');
        // Without a comma the count is npos and substr takes the rest, so the last field needs no
        // case of its own.
        out.push_back(platform::trimmed(line.substr(0, comma)));
        if (comma == std::string_view::npos)
            return out;
        line.remove_prefix(comma + 1);
    }
}

class Reader {
public:
    Reader(const std::string &file, const Layout &layout)
        : m_file(file)
        , m_layout(layout)
    {
        // -1 marks a column the header has not named; both the search for repeated names and the
        // defaults in place() rely on it.
        m_where.fill(-1);
    }

    [[noreturn]] void fail(std::size_t line, const std::string &problem) const
    {
        throw ShadeError(m_file, line, problem);
    }

    void header(std::string_view line, std::size_t number)
    {
        const std::vector<std::string_view> names = fields(line);
        for (std::size_t i = 0; i < names.size(); ++i) {
            int column = -1;
            for (int c = 0; c < columnCount; ++c) {
                // Both sides are lowered, so "tcell" finds Tcell. An empty name, as after a
                // trailing comma, matches nothing and is refused as unknown.
                if (platform::lowered(names[i]) == platform::lowered(columnNames[static_cast<std::size_t>(c)]))
                    column = c;
            }
            if (column < 0)
                fail(number,
                     "unknown column " + quoted(names[i]) + " (the columns are string, module, cell, G and Tcell)");
            if (m_where[static_cast<std::size_t>(column)] >= 0)
                fail(number,
                     std::string("the column ") + columnNames[static_cast<std::size_t>(column)] + " is named twice");
            m_where[static_cast<std::size_t>(column)] = static_cast<int>(i);
        }
        m_columns = names.size();
        // Rows read G through numberIn(), which uses the column's position without testing for -1,
        // so a header lacking it must not get past here.
        if (m_where[Cell] < 0 || m_where[G] < 0)
            fail(number, "the header must name the columns cell and G (string, module and Tcell may come too)");
        // A missing string or module column makes place() answer 1, which is unambiguous only when
        // there is just one.
        if (m_where[String] < 0 && m_layout.strings > 1)
            fail(number, "the header names no string column, but the device has " + std::to_string(m_layout.strings) +
                             " strings");
        if (m_where[Module] < 0 && m_layout.modules > 1)
            fail(number, "the header names no module column, but each string has " + std::to_string(m_layout.modules) +
                             " modules");
    }

    ShadedCell row(std::string_view line, std::size_t number)
    {
        const std::vector<std::string_view> values = fields(line);
        // This comes before any field is read, because the positions from the header index the
        // values without a bounds check.
        if (values.size() != m_columns)
            fail(number, "expected " + std::to_string(m_columns) + " columns, found " + std::to_string(values.size()));
        ShadedCell cell;
        cell.string = place(values, String, number);
        cell.module = place(values, Module, number);
        cell.cell = place(values, Cell, number);
        // Dereferencing is valid because with mayBeEmpty false numberIn() either returns a number
        // or throws.
        cell.G = *numberIn(values, G, number, false);
        if (m_where[Tcell] >= 0)
            cell.Tcell = numberIn(values, Tcell, number, true);
        if (const std::optional<std::string> problem = shadeProblem(m_layout, cell))
            fail(number, *problem);
        // try_emplace leaves an existing entry alone, so at->second is still the line that gave
        // the place first, which the message quotes.
        const auto [at, fresh] = m_seen.try_emplace({cell.string, cell.module, cell.cell}, number);
        if (!fresh)
            fail(number, "string " + std::to_string(cell.string) + ", module " + std::to_string(cell.module) +
                             ", cell " + std::to_string(cell.cell) + " is given twice (also on line " +
                             std::to_string(at->second) + ")");
        return cell;
    }

private:
    // Checks only the lower bound of 1; the upper one depends on the layout and is left to
    // shadeProblem().
    int place(const std::vector<std::string_view> &values, Column column, std::size_t number) const
    {
        const int at = m_where[static_cast<std::size_t>(column)];
        if (at < 0)
            return 1;
        const std::string_view text = values[static_cast<std::size_t>(at)];
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character it cannot use, so the test of end is what
        // refuses "3.5" and "12a"; a number too large for int sets error.
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1)
            fail(number, std::string(columnNames[static_cast<std::size_t>(column)]) + " " + quoted(text) +
                             " is not a whole number from 1");
        return value;
    }

    // A number of the column, none for an empty field where one may be empty.
    std::optional<double> numberIn(const std::vector<std::string_view> &values, Column column, std::size_t number,
                                   bool mayBeEmpty) const
    {
        // The header must have named the column; row() tests this for Tcell before calling.
        const std::string_view text = values[static_cast<std::size_t>(m_where[static_cast<std::size_t>(column)])];
        if (text.empty() && mayBeEmpty)
            return std::nullopt;
        double value = 0;
        // from_chars accepts a minus sign but no plus, so a leading one is stepped over and "+25"
        // reads as 25.
        const char *first = text.data() + (!text.empty() && text.front() == '+');
        const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
        // from_chars also reads "inf" and "nan", hence the test for a finite value.
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
            fail(number, std::string(columnNames[static_cast<std::size_t>(column)]) + " " + quoted(text) +
                             " is not a finite number");
        return value;
    }

    std::string m_file;
    Layout m_layout;
    // The field position of each Column: the header "cell,G" sets Cell to 0 and G to 1 and leaves
    // the others at -1.
    std::array<int, columnCount> m_where;
    std::size_t m_columns = 0;
    // Maps string, module and cell to the line that gave them.
    std::map<std::tuple<int, int, int>, std::size_t> m_seen;
};

} // namespace

ShadeError::ShadeError(const std::string &file, std::size_t line, const std::string &problem)
    : std::runtime_error(withLine(file, line, problem))
    , m_line(line)
{
}

std::vector<ShadedCell> readShade(std::istream &in, const std::string &file, const Layout &layout)
{
    Reader reader(file, layout);
    std::vector<ShadedCell> shade;
    try {
        platform::LineSource lines(in);
        std::string_view line;
        bool headerRead = false;
        while (lines.next(line)) {
            const std::string_view text = platform::trimmed(line);
            // The test for empty has to come first, since front() of an empty view is undefined.
            if (text.empty() || text.front() == '#')
                continue;
            if (!headerRead) {
                reader.header(text, lines.number());
                headerRead = true;
            } else {
                shade.push_back(reader.row(text, lines.number()));
            }
        }
        // Reached when the text holds nothing but blank lines and comments. A header without rows
        // is accepted and gives an empty list.
        if (!headerRead)
            reader.fail(0, "no header line (string,module,cell,G,Tcell)");
    } catch (const platform::LineError &e) {
        // Turns the line reader's own error into a ShadeError that names the file, so callers have
        // one type to catch for bad text.
        throw ShadeError(file, e.line(), e.what());
    }
    return shade;
}

std::vector<ShadedCell> readShadeFile(const std::string &path, const Layout &layout)
{
    std::error_code ec;
    // On some platforms a directory opens like a file and fails only on reading, so it is refused
    // by name first. With ec a path that cannot be examined gives false instead of throwing, and
    // the open below reports it.
    if (std::filesystem::is_directory(path, ec))
        throw ShadeError(path, 0, "is a directory, not a file");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ShadeError(path, 0, "cannot open the file: " + std::generic_category().message(errno));
    return readShade(file, path, layout);
}

} // namespace circuit
