// pvlib's single-diode functions on the exact solver. pvlib writes the cell with currents
// (photocurrent, saturation_current), resistances and nNsVth = n Ns k T / q, and counts the
// delivered current as positive; ExactCell::fromCurrents takes the same numbers, and its
// current has the opposite sign.

#include "python/src/bindings.h"
#include "python/src/blocks.h"
#include "python/src/columns.h"

#include "model/exactcell.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pybindings {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Below these counts the threads cost more than they save.
constexpr std::size_t figuresBlock = 1024;
constexpr std::size_t pointsBlock = 4096;

// The five cell parameters in pvlib's order after the voltage or current.
using Cell = std::array<double, 5>;

model::ExactCell exactCell(const Cell &c)
{
    return model::ExactCell::fromCurrents(c[1], c[0], c[2], c[3], c[4]);
}

// The seven points as rows of one (7, count) array: row j is column j of pvlib's frame.
py::array_t<double> singleDiode(const Doubles &Iph, const Doubles &Io, const Doubles &Rs, const Doubles &Rsh,
                                const Doubles &Vt)
{
    const Columns columns({Iph, Io, Rs, Rsh, Vt});
    const std::size_t count = columns.count();
    constexpr std::size_t rows = 7;
    py::array_t<double> out({static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(count)});
    double *to = out.mutable_data();
    {
        py::gil_scoped_release release;
        inBlocks(count, figuresBlock, [&](std::size_t first, std::size_t last) {
            for (std::size_t k = first; k < last; ++k) {
                const Cell c = columns.row<5>(k, 0);
                if (anyNaN(c)) {
                    for (std::size_t j = 0; j < rows; ++j)
                        to[j * count + k] = nan;
                    continue;
                }
                const model::ExactCell cell = exactCell(c);
                const model::ExactFigures f = cell.figures();
                const std::array<double, rows> values{
                    f.Isc, f.Voc, f.Imp, f.Vmp, f.Pmax, -cell.current(f.Voc / 2), -cell.current((f.Voc + f.Vmp) / 2)};
                for (std::size_t j = 0; j < rows; ++j)
                    to[j * count + k] = values[j];
            }
        });
    }
    return out;
}

// Rows with the same cell one after another share it: the currents walk along the voltages.
py::array_t<double> currentsAt(const Doubles &V, const Doubles &Iph, const Doubles &Io, const Doubles &Rs,
                               const Doubles &Rsh, const Doubles &Vt)
{
    const Columns columns({V, Iph, Io, Rs, Rsh, Vt});
    const std::size_t count = columns.count();
    py::array_t<double> out = newArray(count);
    double *I = out.mutable_data();
    py::gil_scoped_release release;
    inBlocks(count, pointsBlock, [&](std::size_t first, std::size_t last) {
        std::vector<double> voltages;
        for (std::size_t k = first; k < last;) {
            const Cell c = columns.row<5>(k, 1);
            if (anyNaN(c) || !std::isfinite(columns.at(0, k))) {
                I[k++] = nan;
                continue;
            }
            voltages.clear();
            std::size_t end = k;
            for (; end < last && std::isfinite(columns.at(0, end)) && (end == k || columns.row<5>(end, 1) == c); ++end)
                voltages.push_back(columns.at(0, end));
            exactCell(c).currents(voltages.data(), I + k, voltages.size());
            for (; k < end; ++k)
                I[k] = -I[k];
        }
    });
    return out;
}

py::array_t<double> voltagesAt(const Doubles &I, const Doubles &Iph, const Doubles &Io, const Doubles &Rs,
                               const Doubles &Rsh, const Doubles &Vt)
{
    const Columns columns({I, Iph, Io, Rs, Rsh, Vt});
    const std::size_t count = columns.count();
    py::array_t<double> out = newArray(count);
    double *V = out.mutable_data();
    py::gil_scoped_release release;
    inBlocks(count, pointsBlock, [&](std::size_t first, std::size_t last) {
        std::optional<model::ExactCell> cell;
        Cell made{};
        for (std::size_t k = first; k < last; ++k) {
            const Cell c = columns.row<5>(k, 1);
            if (anyNaN(c) || std::isnan(columns.at(0, k))) {
                V[k] = nan;
                continue;
            }
            if (!cell || c != made) {
                cell.emplace(exactCell(c));
                made = c;
            }
            V[k] = cell->voltage(-columns.at(0, k));
        }
    });
    return out;
}

} // namespace

void addSingleDiode(py::module_ &module)
{
    using namespace py::literals;
    module.def("_singlediode", &singleDiode, "photocurrent"_a, "saturation_current"_a, "resistance_series"_a,
               "resistance_shunt"_a, "nNsVth"_a,
               "i_sc, v_oc, i_mp, v_mp, p_mp, i_x, i_xx of each cell, as the rows of a (7, n) array.");
    module.def("_i_from_v", &currentsAt, "voltage"_a, "photocurrent"_a, "saturation_current"_a, "resistance_series"_a,
               "resistance_shunt"_a, "nNsVth"_a, "The delivered current at each voltage, as a one-dimensional array.");
    module.def("_v_from_i", &voltagesAt, "current"_a, "photocurrent"_a, "saturation_current"_a, "resistance_series"_a,
               "resistance_shunt"_a, "nNsVth"_a, "The voltage at each delivered current, as a one-dimensional array.");
}

} // namespace pybindings
