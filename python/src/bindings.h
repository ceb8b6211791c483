#pragma once
// The extension module _mirelka: the solver, the fit and the fleet's rows over numpy arrays.
// The Python package (mirelka/) broadcasts the arguments and shapes the results; here every
// array is one-dimensional, and a parameter of length 1 stands for all points.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "fit/curvereader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pybindings {

namespace py = pybind11;

/// A contiguous array of doubles, converted from whatever numpy is given.
using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

/// The keyword a library's field is given by: "alpha-rel" is alpha_rel, "from" from_.
std::string keyword(std::string_view field);

/// Adds _singlediode, _i_from_v and _v_from_i (pvlib's arguments and sign) to `module`.
void addSingleDiode(py::module_ &module);

/// The arrays as a measured curve's points, checked as mirelka-cli checks a file's rows; `sign`
/// "generated" or "model" (default: told by the data).
fit::MeasuredCurve measuredCurve(const Doubles &v, const Doubles &i, const std::optional<std::string> &sign);

/// Adds _translate, _coefficients and _curve_figures.
void addTranslation(py::module_ &module);

/// Adds _datasheet and _datasheet_library.
void addDatasheet(py::module_ &module);

/// Adds the lab's functions: _exact, _matrix, _curve, _fit, _fit_conditions, _fit_row and _fit_row_header.
void addLab(py::module_ &module);

/// Adds _bishop88_i_from_v, _bishop88_v_from_i and _bishop88_mpp (pvlib's arguments and sign).
void addBishop88(py::module_ &module);

/// Adds _module: a device of unlike cells.
void addCircuit(py::module_ &module);

} // namespace pybindings
