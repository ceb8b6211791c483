#include "python/src/bindings.h"
#include "python/src/interrupt.h"

#include "platform/version.h"

#include "fit/curvereader.h"
#include "platform/fielderror.h"

#include <exception>
#include <stdexcept>

// A value the lab refuses reaches Python as a ValueError with the library's message, its fields
// named by their keywords; any other failure as pybind11 translates it (RuntimeError, MemoryError …).
PYBIND11_MODULE(_mirelka, module)
{
    module.doc() = "Mirelka's exact solver, fit and fleet rows over numpy arrays.";
    module.attr("__version__") = mirelka::version;
    pybind11::register_exception_translator([](std::exception_ptr failure) {
        try {
            if (failure)
                std::rethrow_exception(failure);
        } catch (const pybindings::SignalRaised &e) {
            e.restore(); // Ctrl-C's KeyboardInterrupt, or what another signal's handler raised
        } catch (const platform::FieldError &e) {
            PyErr_SetString(PyExc_ValueError, e.worded(pybindings::keyword).c_str());
        } catch (const std::invalid_argument &e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        } catch (const fit::CurveError &e) {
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
