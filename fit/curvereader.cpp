#include "fit/curvereader.h"

#include "fit/headerfield.h"
#include "fit/metadataline.h"
#include "platform/linesource.h"
#include "platform/numbertext.h"
#include "platform/textfield.h"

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

using platform::splitFields;
using platform::trimmed;

constexpr std::size_t quotedLength = 40;

std::string withLine(const std::string &file, std::size_t line, const std::string &problem)
{
    return line ? file + ':' + std::to_string(line) + ": " + problem : file + ": " + problem;
}

std::string quotedText(std::string_view text)
{
    if (text.size() <= quotedLength)
        return "'" + std::string(text) + "'";
    return "'" + std::string(text.substr(0, quotedLength)) + "…'";
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether every comma of a row stands between two digits, as decimal commas do.
bool commasAreDecimal(std::string_view row)
{
    for (std::size_t k = row.find(','); k != std::string_view::npos; k = row.find(',', k + 1))
        if (k == 0 || k + 1 == row.size() || !isDigit(row[k - 1]) || !isDigit(row[k + 1]))
            return false;
    return true;
}

// A data row's delimiter: a semicolon, else a comma, else a tab, else blanks (' '). Numbers
// hold none of them, so a row such as "0.1,\t0.5" is still two fields; tabs with only decimal
// commas ("0,512\t0,7605") are tab-separated, and with decimal commas throughout a comma is
// never a delimiter.
char delimiterOf(std::string_view row, bool decimalComma)
{
    if (row.find(';') != std::string_view::npos)
        return ';';
    const bool tab = row.find('\t') != std::string_view::npos;
    if (row.find(',') != std::string_view::npos && !decimalComma && !(tab && commasAreDecimal(row)))
        return ',';
    return tab ? '\t' : ' ';
}

enum class Reading { Number, Text, NaN, Infinity, OutOfRange };

// Reads a number; with `decimalComma` a comma between digits is its decimal separator.
Reading readNumber(std::string_view field, double &value, bool decimalComma = false)
{
    // from_chars takes no plus sign.
    if (field.size() > 1 && field[0] == '+' && field[1] != '-' && field[1] != '+')
        field.remove_prefix(1);
    char copy[64];
    if (decimalComma && field.find(',') != std::string_view::npos && field.size() <= sizeof copy &&
        field.find('.') == std::string_view::npos && commasAreDecimal(field) &&
        std::count(field.begin(), field.end(), ',') == 1) {
        std::replace_copy(field.begin(), field.end(), copy, ',', '.');
        field = std::string_view(copy, field.size());
    }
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

// What is wrong with a value that is not finite, in the column named `what`.
std::string notFinite(double value, const char *what)
{
    return std::string(std::isnan(value) ? "NaN" : "infinity") + " in the " + what + " column";
}

bool isCount(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads the rows of a table into a curve. Lines before the first numeric row are the
// instrument's metadata (read for the irradiance and temperature) and the header: the last of
// them that is no "key: value" line, or else a numpy-style "# V,I" comment. The header is
// split the way the first row is, so that header words holding a comma still line up with
// tab-separated numbers.
class TableReader {
public:
    TableReader(const std::string &name, const ReadOptions &options, MeasuredCurve &curve)
        : m_name(name)
        , m_options(options)
        , m_curve(curve)
        , m_automatic(!options.voltage.chosen() || !options.current.chosen())
        , m_byName(!m_automatic && (options.voltage.number == 0 || options.current.number == 0))
        , m_voltage(m_automatic ? 0 : options.voltage.number - 1)
        , m_current(m_automatic ? 1 : options.current.number - 1)
    {
    }

    void read(platform::LineSource &lines)
    {
        std::string_view line;
        while (lines.next(line)) {
            line = trimmed(line);
            if (line.empty())
                continue;
            if (line.front() == '#') {
                if (!m_inTable) {
                    m_comment.assign(line.substr(1));
                    noteMetadata(line.substr(1), lines.number());
                }
                continue;
            }
            const char delimiter = delimiterOf(line, m_options.decimalComma);
            splitFields(line, delimiter, m_fields);
            if (!m_inTable) {
                if (!isNumericRow()) {
                    noteMetadata(line, lines.number());
                    if (!isKeyValueLine(line)) {
                        m_header.assign(line);
                        m_headerLine = lines.number();
                    }
                    continue;
                }
                m_inTable = true;
                resolveColumns(delimiter, lines.number());
            }
            addRow(lines.number(), m_options.decimalComma || delimiter == ';' || delimiter == '\t');
        }
        settleConditions();
    }

private:
    bool isNumericRow() const
    {
        if (m_automatic || m_byName) {
            // Empty fields (a trailing delimiter) do not make a row a header.
            bool number = false;
            for (const std::string_view field : m_fields) {
                if (!field.empty() && !looksNumeric(field))
                    return false;
                number = number || !field.empty();
            }
            return number;
        }
        for (const std::size_t column : {m_voltage, m_current})
            if (column < m_fields.size() && !looksNumeric(m_fields[column]))
                return false;
        return true;
    }

    // The first irradiance and the first temperature above the table; a line that names one
    // but cannot be read is named in a warning.
    void noteMetadata(std::string_view line, std::size_t number)
    {
        const auto condition = readMetadataLine(line);
        if (!condition)
            return;
        const bool irradiance = condition->kind == MetadataCondition::Kind::Irradiance;
        if (!condition->value) {
            m_curve.warnings.push_back(withLine(m_name, number,
                                                std::string("the ") + (irradiance ? "irradiance" : "temperature") +
                                                    " in " + quotedText(trimmed(line)) +
                                                    " cannot be read (its number or unit), so it is not used"));
            return;
        }
        Condition &kept = irradiance ? m_irradiance : m_temperature;
        if (!kept.value)
            kept = {condition->value, condition->grouped, number, std::string(trimmed(line))};
    }

    // A condition written "1,000" is a thousand in a table of decimal points, one in a table of
    // decimal commas; an irradiance outside the plausible range is named.
    void settleConditions()
    {
        for (Condition *c : {&m_irradiance, &m_temperature})
            if (c->grouped && !m_decimalCommas)
                c->value = c->grouped;
        m_curve.irradiance = m_irradiance.value;
        m_curve.temperature = m_temperature.value;
        if (m_irradiance.value &&
            (*m_irradiance.value < plausibleIrradiance[0] || *m_irradiance.value > plausibleIrradiance[1]))
            m_curve.warnings.push_back(withLine(
                m_name, m_irradiance.line,
                "an irradiance of " + fp::shortestText(*m_irradiance.value) + " W/m^2 (" +
                    quotedText(m_irradiance.text) + ") lies outside " + fp::shortestText(plausibleIrradiance[0]) +
                    " to " + fp::shortestText(plausibleIrradiance[1]) + " W/m^2; check its number and unit"));
    }

    void resolveColumns(char delimiter, std::size_t firstRow)
    {
        std::vector<std::string_view> words;
        std::size_t wordsLine = m_headerLine;
        if (!m_header.empty()) {
            splitFields(m_header, delimiter, words);
            if (words.size() == 1)
                splitFields(m_header, delimiterOf(m_header, m_options.decimalComma), words);
        } else if (!m_comment.empty()) {
            splitFields(trimmed(m_comment), delimiter, words);
            wordsLine = firstRow;
        }
        if (m_byName) {
            if (m_header.empty()) {
                for (const ColumnSelector *s : {&m_options.voltage, &m_options.current})
                    if (s->number == 0 && std::find(words.begin(), words.end(), s->name) == words.end())
                        throw CurveError(m_name, firstRow,
                                         "no header line to find the column " + quotedText(s->name) + " in");
            }
            resolveNames(words, wordsLine);
        } else if (m_automatic) {
            recogniseColumns(words, wordsLine, firstRow);
        }
        readUnits(words, wordsLine);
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

    // The header's voltage and current names choose the columns; a table of two columns
    // without them is voltage, current; anything else is left to the user.
    void recogniseColumns(const std::vector<std::string_view> &header, std::size_t line, std::size_t firstRow)
    {
        std::vector<std::size_t> voltages, currents;
        for (std::size_t k = 0; k < header.size(); ++k) {
            const auto quantity = readHeaderField(header[k]).quantity;
            if (quantity)
                (*quantity == Quantity::Voltage ? voltages : currents).push_back(k);
        }
        const auto list = [&](const std::vector<std::size_t> &columns) {
            std::string names;
            for (const std::size_t k : columns)
                names += (names.empty() ? "" : ", ") + quotedText(header[k]);
            return names;
        };
        if (voltages.size() > 1 || currents.size() > 1)
            throw CurveError(m_name, line,
                             "several " + std::string(voltages.size() > 1 ? "voltage" : "current") + " columns (" +
                                 list(voltages.size() > 1 ? voltages : currents) +
                                 "); choose the voltage and the current column with --columns V,I");
        if (voltages.size() == 1 && currents.size() == 1) {
            m_voltage = voltages.front();
            m_current = currents.front();
            return;
        }
        if (m_fields.size() > 2)
            throw CurveError(m_name, firstRow,
                             std::to_string(m_fields.size()) +
                                 " columns and no header naming the voltage and the current; choose them with "
                                 "--columns V,I");
    }

    void readUnits(const std::vector<std::string_view> &header, std::size_t line)
    {
        if (m_options.units) {
            m_scale = *m_options.units;
            return;
        }
        const auto unitOfColumn = [&](std::size_t column, Quantity quantity, const char *what, int &power) {
            if (column >= header.size())
                return;
            const HeaderField field = readHeaderField(header[column]);
            if (field.unitText.empty())
                return;
            if (!field.unit || field.unit->quantity != quantity)
                throw CurveError(m_name, line,
                                 std::string("the ") + what + " column's unit " + quotedText(field.unitText) +
                                     " is not " +
                                     (quantity == Quantity::Voltage ? "V, mV, µV or kV" : "A, mA, µA or nA") +
                                     "; give the units with --units V,A");
            power = field.unit->power;
        };
        unitOfColumn(m_voltage, Quantity::Voltage, "voltage", m_scale.voltage);
        unitOfColumn(m_current, Quantity::Current, "current", m_scale.current);
    }

    void addRow(std::size_t line, bool decimalComma)
    {
        if (m_fields.size() == 1)
            throw CurveError(m_name, line, "only one column; a row needs a voltage and a current");
        if (decimalComma && !m_decimalCommas)
            for (const std::size_t column : {m_voltage, m_current})
                m_decimalCommas = m_decimalCommas ||
                                  (column < m_fields.size() && m_fields[column].find(',') != std::string_view::npos);
        m_curve.V.push_back(value(m_voltage, "voltage", line, decimalComma, m_scale.voltage));
        m_curve.I.push_back(value(m_current, "current", line, decimalComma, m_scale.current));
    }

    // Dividing by the exact power of ten rounds once more, not by an inexact 1e-3 as well.
    static double scaled(double v, int power)
    {
        if (power == 0)
            return v;
        const double factor = std::pow(10.0, std::abs(power));
        return power > 0 ? v * factor : v / factor;
    }

    double value(std::size_t column, const char *what, std::size_t line, bool decimalComma, int power) const
    {
        if (column >= m_fields.size())
            throw CurveError(m_name, line,
                             "no column " + std::to_string(column + 1) + " for the " + what + "; the row has " +
                                 std::to_string(m_fields.size()));
        const std::string_view field = m_fields[column];
        if (field.empty())
            throw CurveError(m_name, line, std::string("the ") + what + " column is empty");
        double v = 0;
        switch (readNumber(field, v, decimalComma)) {
        case Reading::Number:
            v = scaled(v, power);
            if (std::isfinite(v))
                return v;
            throw CurveError(m_name, line, quotedText(field) + " in the " + what + " column is out of range");
        case Reading::NaN:
        case Reading::Infinity:
            throw CurveError(m_name, line, notFinite(v, what));
        case Reading::OutOfRange:
            throw CurveError(m_name, line, quotedText(field) + " in the " + what + " column is out of range");
        case Reading::Text:
            break;
        }
        throw CurveError(m_name, line, quotedText(field) + " in the " + what + " column is not a number");
    }

    const std::string &m_name;
    const ReadOptions &m_options;
    MeasuredCurve &m_curve;
    const bool m_automatic;
    const bool m_byName;
    std::size_t m_voltage;
    std::size_t m_current;
    bool m_inTable = false;
    UnitScale m_scale;
    std::string m_header;
    std::size_t m_headerLine = 0;
    std::string m_comment;
    std::vector<std::string_view> m_fields;
    struct Condition {
        std::optional<double> value;
        std::optional<double> grouped;
        std::size_t line = 0;
        std::string text;
    };
    Condition m_irradiance;
    Condition m_temperature;
    bool m_decimalCommas = false; // whether the table's numbers use decimal commas
};

// The model's current rises with the voltage everywhere (the cell's conductance is positive),
// so the sign of the current's trend against the voltage over the whole curve tells how the
// file writes it; a curve with no trend is told by its highest voltage, where the model's
// forward current is positive.
CurrentSign detectSign(const MeasuredCurve &curve)
{
    const auto n = static_cast<double>(curve.V.size());
    double meanV = 0, meanI = 0;
    for (std::size_t k = 0; k < curve.V.size(); ++k) {
        meanV += curve.V[k] / n;
        meanI += curve.I[k] / n;
    }
    double trend = 0;
    for (std::size_t k = 0; k < curve.V.size(); ++k)
        trend += (curve.V[k] - meanV) * (curve.I[k] - meanI);
    if (trend == 0 || !std::isfinite(trend))
        trend = curve.I[static_cast<std::size_t>(std::max_element(curve.V.begin(), curve.V.end()) - curve.V.begin())];
    return trend < 0 ? CurrentSign::Generated : CurrentSign::Model;
}

bool allEqual(const std::vector<double> &values)
{
    return std::all_of(values.begin(), values.end(), [&](double v) { return v == values.front(); });
}

// The checks every curve passes, then its current turned to the model's sign.
MeasuredCurve checkedCurve(MeasuredCurve curve, const std::string &name, std::optional<CurrentSign> sign)
{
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

    curve.signForced = sign.has_value();
    curve.sign = sign ? *sign : detectSign(curve);
    if (curve.sign == CurrentSign::Generated)
        for (double &i : curve.I)
            i = -i;
    return curve;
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

UnitScale parseUnitChoice(std::string_view text)
{
    const std::size_t comma = text.find(',');
    const auto unit = [](std::string_view part, Quantity quantity) -> std::optional<int> {
        const auto u = unitOf(part);
        return u && u->quantity == quantity ? std::optional<int>(u->power) : std::nullopt;
    };
    const auto voltage = comma == std::string_view::npos ? std::nullopt : unit(text.substr(0, comma), Quantity::Voltage);
    const auto current =
        comma == std::string_view::npos ? std::nullopt : unit(text.substr(comma + 1), Quantity::Current);
    if (!voltage || !current)
        throw std::invalid_argument("units must be given as V,A: a voltage unit (V, mV, µV, kV) and a current unit "
                                    "(A, mA, µA, uA, nA), e.g. mV,mA");
    return {*voltage, *current};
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
    if (options.voltage.chosen() && options.voltage.number == options.current.number &&
        options.voltage.name == options.current.name)
        throw CurveError(name, 0, "the voltage and the current are the same column");
    MeasuredCurve curve;
    std::optional<platform::LineSource> lines;
    try {
        lines.emplace(in);
        TableReader(name, options, curve).read(*lines);
    } catch (const platform::LineError &e) {
        throw CurveError(name, e.line(), e.what());
    }

    if (lines->wasEmpty())
        throw CurveError(name, 0, "the file is empty");
    return checkedCurve(std::move(curve), name, options.sign);
}

MeasuredCurve pointsCurve(std::vector<double> V, std::vector<double> I, const std::string &name,
                          std::optional<CurrentSign> sign)
{
    for (std::size_t k = 0; k < V.size(); ++k) {
        for (const auto &[value, what] : {std::pair{V[k], "voltage"}, std::pair{I[k], "current"}})
            if (!std::isfinite(value))
                throw CurveError(name, k + 1, notFinite(value, what));
    }
    MeasuredCurve curve;
    curve.V = std::move(V);
    curve.I = std::move(I);
    return checkedCurve(std::move(curve), name, sign);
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
