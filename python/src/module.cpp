#include "python/src/bindings.h"

#include "fit/curvereader.h"
#include "platform/fielderror.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace {

// The keyword a library's field is given by: "alpha-rel" is alpha_rel, "from" from_.
std::string keyword(std::string_view field)
{
    std::string name(field);
    for (char &c : name)
        if (c == '-')
            c = '_';
    return name == "from" ? "from_" : name;
}

} // namespace

// A value the lab refuses reaches Python as a ValueError with the library's message, its fields
// named by their keywords; any other failure as pybind11 translates it (RuntimeError, MemoryError …).
PYBIND11_MODULE(_mirelka, module)
{
    module.doc() = "Mirelka's exact solver, fit and fleet rows over numpy arrays.";
    pybind11::register_exception_translator([](std::exception_ptr failure) {
        try {
            if (failure)
                std::rethrow_exception(failure);
        } catch (const platform::FieldError &e) {
            PyErr_SetString(PyExc_ValueError, e.worded(keyword).c_str());
        } catch (const std::invalid_argument &e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        } catch (const fit::CurveError &e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        }
    });
    pybindings::addSingleDiode(module);
    pybindings::addLab(module);
    pybindings::addTranslation(module);
}
