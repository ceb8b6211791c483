/*
 * Builds the _mirelka extension module: it installs the exception translation, then hands one
 * module object to each group of bindings in turn.
 */
#include "python/src/bindings.h"

#include <exception>
#include <stdexcept>

// Every failure of the lab reaches Python as a ValueError with the command line's message.
PYBIND11_MODULE(_mirelka, module)
{
    module.doc() = "Mirelka's exact solver, fit and fleet rows over numpy arrays.";
    // pybind11 tries the newest translator first, so std::out_of_range becomes ValueError here
    // instead of its usual IndexError. What neither catch matches, such as std::bad_alloc, goes on
    // to the translators registered earlier.
    pybind11::register_exception_translator([](std::exception_ptr failure) {
        try {
            if (failure)
                std::rethrow_exception(failure);
        } catch (const std::runtime_error &e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        } catch (const std::logic_error &e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        }
    });
    pybindings::addSingleDiode(module);
    pybindings::addLab(module);
    pybindings::addTranslation(module);
    pybindings::addDatasheet(module);
    pybindings::addBishop88(module);
    pybindings::addCircuit(module);
}
