#pragma once
// Arguments of a vectorised function as columns: one-dimensional arrays of equal length, or of
// length 1 standing for every row (the package's Python side broadcasts them so).

#include "python/src/bindings.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace pybindings {

class Columns {
public:
    /// Checks that the arrays are one-dimensional and of one length (or 1).
    explicit Columns(const std::vector<Doubles> &arrays)
    {
        for (const Doubles &a : arrays) {
            if (a.ndim() != 1)
                throw std::invalid_argument("the arguments must be one-dimensional arrays");
            m_data.push_back(a.data());
            m_sizes.push_back(static_cast<std::size_t>(a.size()));
            if (a.size() != 1)
                m_count = m_count == 1 || m_count == m_sizes.back() ? m_sizes.back() : m_count;
        }
        for (const std::size_t size : m_sizes)
            if (size != 1 && size != m_count)
                throw std::invalid_argument("the arguments do not broadcast to one shape");
    }
    /// The number of rows.
    std::size_t count() const { return m_count; }
    /// The value of a column in a row.
    double at(std::size_t column, std::size_t row) const { return m_data[column][m_sizes[column] == 1 ? 0 : row]; }
    /// N columns of a row from `first` on.
    template <std::size_t N>
    std::array<double, N> row(std::size_t r, std::size_t first) const
    {
        std::array<double, N> values;
        for (std::size_t j = 0; j < N; ++j)
            values[j] = at(first + j, r);
        return values;
    }

private:
    std::vector<const double *> m_data;
    std::vector<std::size_t> m_sizes;
    std::size_t m_count = 1;
};

/// Whether any value is not a number.
template <std::size_t N>
bool anyNaN(const std::array<double, N> &values)
{
    for (const double v : values)
        if (std::isnan(v))
            return true;
    return false;
}

/// A new one-dimensional array of doubles.
inline py::array_t<double> newArray(std::size_t count)
{
    return py::array_t<double>(static_cast<py::ssize_t>(count));
}

} // namespace pybindings
