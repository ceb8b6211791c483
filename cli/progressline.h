#pragma once
// Progress of long work on standard error: one line redrawn in place, at most ten times a
// second, only when standard error is a terminal.

#include <chrono>
#include <cstdint>
#include <string>

namespace cli {

class ProgressLine {
public:
    /// Counts `total` items called `unit` ("cells", "curves"); draws nothing unless `enabled`
    /// and standard error is a terminal.
    ProgressLine(std::uint64_t total, std::string unit, bool enabled);
    /// Clears the line.
    ~ProgressLine();
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    /// Notes that `done` of the total are done; redraws when the last redraw is 0.1 s old.
    void update(std::uint64_t done);
    /// Removes the line, so that the next message starts at the left.
    void clear();
    /// "12/40 cells, 3.5 cells/s, 0:08 left": the line for `done` after `seconds`.
    static std::string text(std::uint64_t done, std::uint64_t total, double seconds, const std::string &unit);

private:
    using Clock = std::chrono::steady_clock;
    std::uint64_t m_total;
    std::string m_unit;
    bool m_enabled;
    bool m_drawn = false;
    Clock::time_point m_start;
    Clock::time_point m_lastDraw;
};

} // namespace cli
