/*
 * Reads devices from a CSV file in two passes. The constructor opens the file, runs readRow to the
 * end to check and count the rows, then opens it again; next() afterwards hands out one row per
 * call and compares its count with that of the first pass. open() turns the header into m_columns,
 * which readRow uses to assign each field to a parameter. Errors tied to a line leave through
 * fail(), which puts m_lineNumber in the message, so that number must be current before the call.
 */
#include "study/cellsfile.h"

#include "model/conditiontable.h"
#include "platform/fpfault.h"
#include "platform/numbertext.h"
#include "platform/textfield.h"
#include "study/parametername.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace study {

namespace {

} // namespace

CellsFile::CellsFile(const std::string &path, const model::DeviceParameters &base)
    : m_path(path)
    , m_base(base)
{
    open();
    model::DeviceParameters device;
    while (readRow(device))
        ++m_size;
    // Counting used up the stream; this goes back to the first row after the header.
    open();
}

void CellsFile::fail(const std::string &why) const
{
    throw CellsFileError(m_path + ":" + std::to_string(m_lineNumber) + ": " + why);
}

void CellsFile::open()
{
    // The file is read twice, so a pipe or a directory will not do.
    std::error_code error;
    if (!std::filesystem::is_regular_file(m_path, error))
        throw CellsFileError("cannot read '" + m_path +
                             "': " + (std::filesystem::exists(m_path, error) ? "not a regular file" : "no such file"));
    // The line source reads from m_file, so it is dropped before the stream is replaced.
    m_lines.reset();
    m_file = std::ifstream(m_path, std::ios::binary);
    m_lineNumber = 0;
    // The second open() reads the same header again; columns left from the first would be reported
    // as appearing twice.
    m_columns.clear();
    if (!m_file.is_open())
        throw CellsFileError("cannot read '" + m_path + "'");
    std::string_view header;
    try {
        m_lines.emplace(m_file);
    } catch (const platform::LineError &e) {
        throw CellsFileError(m_path + ": " + e.what());
    }
    if (!nextLine(header)) {
        // No line was read, so the number is set by hand to point at the missing header.
        m_lineNumber = 1;
        fail("the file is empty; its first line names the parameters, e.g. Rs,Rsh");
    }
    platform::splitFields(header, ',', m_fields);
    for (const std::string_view field : m_fields) {
        const std::string name(field);
        const std::size_t parameter = parameterIndex(name);
        if (parameter == parameterCount)
            fail("'" + name + "' is not a parameter (one of " + parameterNames() + ")");
        for (std::size_t column : m_columns) {
            if (column == parameter)
                fail("the column " + name + " appears twice");
        }
        m_columns.push_back(parameter);
    }
}

bool CellsFile::nextLine(std::string_view &line)
{
    try {
        const bool got = m_lines->next(line);
        m_lineNumber = m_lines->number();
        return got;
    } catch (const platform::LineError &e) {
        if (e.line() == 0)
            throw CellsFileError(m_path + ": " + e.what());
        m_lineNumber = e.line();
        fail(e.what());
    }
}

bool CellsFile::readRow(model::DeviceParameters &device)
{
    std::string_view line;
    // Blank lines are not cells: they are passed over here and do not add to size().
    do {
        if (!nextLine(line))
            return false;
    } while (platform::trimmed(line).empty());

    platform::splitFields(line, ',', m_fields);
    if (m_fields.size() != m_columns.size())
        fail(std::to_string(m_fields.size()) + " fields where the header names " + std::to_string(m_columns.size()));
    // Starting from the base wipes the previous row's values, since the constructor's loop reuses
    // one device.
    device = m_base;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const std::string_view field = m_fields[i];
        const std::size_t parameter = m_columns[i];
        double value = 0;
        try {
            value = fp::numberFromText(field, '.');
        } catch (const fp::NumberTextError &e) {
            fail(std::string(parameterName(parameter)) + ": " + e.what());
        }
        // A count such as 2.5 is refused before it is stored, while the line number is still
        // known.
        if (parameter == parameterIndex("cells") && !wholeCells(value))
            fail(std::string("cells must ") + model::cellsRule);
        setParameter(device, parameter, value);
    }
    return true;
}

bool CellsFile::namesConditions() const
{
    return std::any_of(m_columns.begin(), m_columns.end(), isCondition);
}

bool CellsFile::hasSecondDiode() const
{
    if (m_base.second.Jo2 != 0)
        return true;
    for (const std::size_t column : m_columns)
        if (isSecondDiodeParameter(column))
            return true;
    return false;
}

bool CellsFile::next(model::DeviceParameters &device)
{
    // Missing rows show at the end of the file, extra ones below: after a first count of 3, a
    // fourth row makes m_given 4.
    if (!readRow(device)) {
        if (m_given != m_size)
            fail("the file changed while the study read it");
        return false;
    }
    if (++m_given > m_size)
        fail("the file changed while the study read it");
    return true;
}

} // namespace study
