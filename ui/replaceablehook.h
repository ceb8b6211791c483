#pragma once
// A function the program calls through a hook that a test may replace: the modal boxes and
// the file dialogs.

#include <utility>

template <typename Function>
class ReplaceableHook {
public:
    explicit ReplaceableHook(Function standard)
        : m_standard(standard)
        , m_current(std::move(standard))
    {
    }

    /// The function in place now.
    const Function &current() const { return m_current; }
    /// Puts `hook` in place (an empty one restores the standard function) and returns the one it replaced.
    Function replace(Function hook) { return std::exchange(m_current, hook ? std::move(hook) : m_standard); }

private:
    Function m_standard;
    Function m_current;
};
