#pragma once
// Ctrl-C during long work that runs without the GIL (fits, module lists). Python's own handler
// only notes a signal; the work's progress or cancel hook asks Python, with the GIL taken for the
// moment, whether a handler raised (KeyboardInterrupt for Ctrl-C), and stops the work if so. The
// raised exception is kept and reaches Python in place of the work's own cancellation.

#include <pybind11/pybind11.h>

#include <atomic>
#include <functional>
#include <type_traits>
#include <utility>

namespace pybindings {

/// A Python exception fetched by Interruption, thrown through C++ until the module's exception
/// translator restores it (restore() hands the references over once).
class SignalRaised {
public:
    SignalRaised(PyObject *type, PyObject *value, PyObject *traceback)
        : m_type(type)
        , m_value(value)
        , m_traceback(traceback)
    {
    }
    /// Sets the exception as Python's current one; needs the GIL.
    void restore() const { PyErr_Restore(m_type, m_value, m_traceback); }

private:
    PyObject *m_type;
    PyObject *m_value;
    PyObject *m_traceback;
};

/// Watches for signals while work runs without the GIL.
class Interruption {
public:
    Interruption() = default;
    Interruption(const Interruption &) = delete;
    Interruption &operator=(const Interruption &) = delete;

    /// Whether a signal handler has raised; from any thread (only the main thread runs
    /// handlers, the others see what it found).
    bool raised()
    {
        if (m_raised)
            return true;
        pybind11::gil_scoped_acquire gil;
        if (!m_raised && PyErr_CheckSignals() != 0) {
            PyErr_Fetch(&m_type, &m_value, &m_traceback);
            m_raised = true;
        }
        return m_raised;
    }

    /// A progress hook (fit::FitOptions::progress) that stops the work once a handler raised.
    std::function<bool(double)> progress()
    {
        return [this](double) { return !raised(); };
    }

    /// A cancel hook (polled; true stops the work).
    std::function<bool()> cancelled()
    {
        return [this] { return raised(); };
    }

    /// Throws the handler's exception if one was raised; call once the work has ended.
    void rethrow()
    {
        if (!m_raised || !m_type)
            return;
        const SignalRaised raised(std::exchange(m_type, nullptr), std::exchange(m_value, nullptr),
                                  std::exchange(m_traceback, nullptr));
        throw raised;
    }

    /// Runs work(), and when a signal ended it, throws the handler's exception in place of
    /// whatever the work threw or gave.
    template <class Work>
    auto run(Work work)
    {
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                rethrow();
            } else {
                auto result = work();
                rethrow();
                return result;
            }
        } catch (const SignalRaised &) {
            throw;
        } catch (...) {
            rethrow();
            throw;
        }
    }

private:
    std::atomic<bool> m_raised{false};
    PyObject *m_type = nullptr;
    PyObject *m_value = nullptr;
    PyObject *m_traceback = nullptr;
};

} // namespace pybindings
