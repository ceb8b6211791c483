#pragma once
// The reports' values (report/jsontext.h) as Python objects: objects become dicts in their
// keys' order, arrays lists, numbers floats or ints, null None; the same values `json.loads`
// reads from the command line's JSON text, without the text in between.

#include "report/jsontext.h"

#include <pybind11/pybind11.h>

namespace pybindings {

/// The value as a Python object; a number that is not finite becomes None, as in the text.
pybind11::object pythonValue(const report::Json &value);

} // namespace pybindings
