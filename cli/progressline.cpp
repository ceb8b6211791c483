/*
 * Formats and redraws a progress line on standard error. The constructor decides once whether to
 * draw at all; update() then limits the rate, and clear(), also run by the destructor, wipes the
 * line if one is showing.
 */
#include "cli/progressline.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <utility>

namespace cli {

namespace {

constexpr auto redrawInterval = std::chrono::milliseconds(100);

// Rounds to whole seconds first, so 59.6 gives "1:00"; 3725 gives "1:02:05", and below an hour the
// hours are dropped.
std::string duration(double seconds)
{
    const auto s = static_cast<std::uint64_t>(std::llround(seconds));
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(s / 3600),
                      static_cast<unsigned long long>(s / 60 % 60), static_cast<unsigned long long>(s % 60));
    else
        std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(s / 60),
                      static_cast<unsigned long long>(s % 60));
    return text;
}

void writeError(const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace

ProgressLine::ProgressLine(std::uint64_t total, std::string unit, bool enabled)
    : m_total(total)
    , m_unit(std::move(unit))
    , m_enabled(enabled && ::isatty(STDERR_FILENO))
    , m_start(Clock::now())
    , m_lastDraw(m_start)
{
}

ProgressLine::~ProgressLine()
{
    clear();
}

std::string ProgressLine::text(std::uint64_t done, std::uint64_t total, double seconds, const std::string &unit)
{
    std::string line = std::to_string(done) + '/' + std::to_string(total) + ' ' + unit;
    // Without items done or time passed there is no rate, and the divisions below would be by
    // zero.
    if (done == 0 || seconds <= 0)
        return line;
    const double rate = static_cast<double>(done) / seconds;
    char rateText[32];
    // to_chars writes no terminating zero, so the string is built up to written.ptr. With 12 of 40
    // after 4 s the rate is "3.0", and 28 / 3 rounds to "0:09" left. `done` must not exceed
    // `total`, as the subtraction is unsigned.
    const auto written =
        std::to_chars(rateText, rateText + sizeof rateText, rate, std::chars_format::fixed, rate < 100 ? 1 : 0);
    return line + ", " + std::string(rateText, written.ptr) + ' ' + unit + "/s, " +
           duration(static_cast<double>(total - done) / rate) + " left";
}

void ProgressLine::update(std::uint64_t done)
{
    if (!m_enabled)
        return;
    const Clock::time_point now = Clock::now();
    // m_lastDraw starts at construction, so work shorter than the interval draws nothing.
    if (now - m_lastDraw < redrawInterval)
        return;
    m_lastDraw = now;
    m_drawn = true;
    // "\x1b[K" clears what a longer line left to the right.
    writeError('\r' + text(done, m_total, std::chrono::duration<double>(now - m_start).count(), m_unit) + "\x1b[K");
}

void ProgressLine::clear()
{
    // m_drawn is set only when drawing is enabled, so no escape codes reach a redirected standard
    // error.
    if (m_drawn)
        writeError("\r\x1b[K");
    m_drawn = false;
}

} // namespace cli
