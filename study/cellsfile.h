#pragma once
// A file of cells: CSV whose header names some of the seven parameters, conditions and Jo2, n2, one cell per row; the
// parameters it does not name keep the base cell's values. The whole file is checked when it is
// opened (so a bad row stops the study before any work and the cell count is known), then read
// again row by row as the study goes, so no cell is held beyond the one being read.

#include "model/device.h"
#include "platform/linesource.h"
#include "study/cellsource.h"

#include <cstddef>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace study {

/// A file of cells that cannot be read; the message starts with "FILE:LINE: " where a line is at fault.
class CellsFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The cells of a CSV file.
class CellsFile : public CellSource {
public:
    /// Opens `path` and checks every row; throws CellsFileError.
    CellsFile(const std::string &path, const model::DeviceParameters &base);

    std::uint64_t size() const override { return m_size; }
    /// Throws CellsFileError when the file changed since it was checked.
    bool next(model::DeviceParameters &device) override;
    /// Whether the header names an operating condition (G, Tcell or cells).
    bool namesConditions() const;
    bool hasSecondDiode() const override;

private:
    void open();
    bool readRow(model::DeviceParameters &device);
    bool nextLine(std::string_view &line);
    [[noreturn]] void fail(const std::string &why) const;

    std::string m_path;
    model::DeviceParameters m_base;
    std::ifstream m_file;
    std::optional<platform::LineSource> m_lines;
    std::vector<std::size_t> m_columns;     ///< the parameter of each column
    std::vector<std::string_view> m_fields; ///< the fields of the line read last
    std::uint64_t m_lineNumber = 0;
    std::uint64_t m_size = 0;
    std::uint64_t m_given = 0;
};

} // namespace study
