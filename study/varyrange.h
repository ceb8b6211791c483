#pragma once
// One varied parameter of a study, as written on the command line: NAME=FROM:TO:COUNT[:log].

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace study {

/// A study that must not start; the message says why in one line.
class StudyRefusal : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// The most cells one study may have.
inline constexpr std::uint64_t maximumCells = 100'000'000;

/// COUNT values of one parameter from `from` to `to`, evenly spaced or evenly in the logarithm.
struct VaryRange {
    std::size_t parameter = 0; ///< index of study/parametername.h
    double from = 0;
    double to = 0;
    std::uint64_t count = 1;
    bool logarithmic = false;

    /// The i-th value (i < count); value(0) is exactly `from`, value(count - 1) exactly `to`.
    double value(std::uint64_t i) const;
};

/// Reads "NAME=FROM:TO:COUNT" or "NAME=FROM:TO:COUNT:log"; throws StudyRefusal quoting the text.
VaryRange parseVaryRange(std::string_view text);

} // namespace study
