#pragma once
// A file of cells: CSV whose header names some of the seven parameters, one cell per row; the
// parameters it does not name keep the base cell's values. The whole file is checked when it is
// opened (so a bad row stops the study before any work and the cell count is known), then read
// again row by row as the study goes, so no cell is held beyond the one being read.

#include "model/cellparameters.h"
#include "study/cellsource.h"

#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>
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
    CellsFile(const std::string &path, const model::CellParameters &base, const model::SecondDiode &second = {});

    std::uint64_t size() const override { return m_size; }
    /// Throws CellsFileError when the file changed since it was checked.
    using CellSource::next;
    bool next(model::CellParameters &cell, model::SecondDiode &second) override;
    bool hasSecondDiode() const override;

private:
    void open();
    bool readRow(model::CellParameters &cell, model::SecondDiode &second);
    [[noreturn]] void fail(const std::string &why) const;

    std::string m_path;
    model::CellParameters m_base;
    model::SecondDiode m_second;
    std::ifstream m_file;
    std::vector<std::size_t> m_columns; ///< the parameter of each column
    std::string m_line;
    std::uint64_t m_lineNumber = 0;
    std::uint64_t m_size = 0;
    std::uint64_t m_given = 0;
};

} // namespace study
