/*
 * Converts a JSON tree to Python objects by recursion, one call per value, containers being filled
 * from their converted items. It creates Python objects throughout, so the caller must hold the
 * GIL.
 */
#include "python/src/values.h"

#include <cmath>

namespace pybindings {

namespace py = pybind11;

py::object pythonValue(const report::Json &value)
{
    using Type = report::Json::value_t;
    switch (value.type()) {
    case Type::object: {
        py::dict dict;
        for (const auto &[key, item] : value.items())
            dict[py::str(key)] = pythonValue(item);
        return dict;
    }
    case Type::array: {
        py::list list;
        for (const report::Json &item : value)
            list.append(pythonValue(item));
        return list;
    }
    case Type::number_float: {
        const double number = value.get<double>();
        return std::isfinite(number) ? py::object(py::float_(number)) : py::object(py::none());
    }
    case Type::number_integer:
        return py::int_(value.get<std::int64_t>());
    // Kept apart from signed integers: 18446744073709551615 read as int64_t would come out as -1.
    case Type::number_unsigned:
        return py::int_(value.get<std::uint64_t>());
    case Type::boolean:
        return py::bool_(value.get<bool>());
    case Type::string: {
        // Invalid UTF-8 (a file's bytes in a message) is replaced, as the JSON text replaces it.
        const std::string &text = value.get_ref<const std::string &>();
        PyObject *decoded = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
        // A null result means Python has already set its error, which this exception carries on.
        if (!decoded)
            throw py::error_already_set();
        // The decoder returned a new reference; stealing it avoids a leak.
        return py::reinterpret_steal<py::object>(decoded);
    }
    default:
        return py::none();
    }
}

} // namespace pybindings
