#include "study/varyrange.h"

#include "platform/numbertext.h"
#include "study/parametername.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace study {

namespace {

[[noreturn]] void refuse(std::string_view text, const std::string &why)
{
    throw StudyRefusal("'" + std::string(text) + "': " + why);
}

std::vector<std::string_view> split(std::string_view text, char delimiter)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(delimiter, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

std::size_t parameterOf(std::string_view text, std::string_view name)
{
    const std::size_t i = parameterIndex(name);
    if (i == parameterCount)
        refuse(text, "unknown parameter '" + std::string(name) + "' (one of " + parameterNames() + ")");
    return i;
}

// Bounds are read like the parameter options, so FROM gives the same cell as --NAME FROM.
double bound(std::string_view text, std::string_view label, std::string_view field)
{
    try {
        return fp::numberFromText(field, '.');
    } catch (const fp::NumberTextError &e) {
        refuse(text, std::string(label) + " " + e.what());
    }
}

// Counts beyond any study (and beyond 64 bits) are kept as the largest count, for the grid to refuse.
std::uint64_t countOf(std::string_view text, std::string_view field)
{
    std::int64_t count = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), count);
    if (field.empty() || end != field.data() + field.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range))
        refuse(text, "COUNT '" + std::string(field) + "' is not a whole number");
    if (error == std::errc::result_out_of_range)
        count = field.front() == '-' ? 0 : std::numeric_limits<std::int64_t>::max();
    if (count < 1)
        refuse(text, "COUNT must be at least 1");
    return static_cast<std::uint64_t>(count);
}

} // namespace

double VaryRange::value(std::uint64_t i) const
{
    if (i == 0)
        return from;
    if (i + 1 >= count)
        return to;
    // In extended precision: no difference of two doubles overflows, and dividing last keeps
    // values that are round numbers exact (1:100:12 gives 1, 10, 19, 28, ...). Logarithms
    // reach about 745 in size, where a double's rounding would cost 1e-13 relative.
    using LD = long double;
    const LD steps = static_cast<LD>(count - 1);
    if (!logarithmic)
        return static_cast<double>(from + (LD(to) - from) * static_cast<LD>(i) / steps);
    const LD logFrom = std::log(LD(from));
    return static_cast<double>(std::exp(logFrom + (std::log(LD(to)) - logFrom) * static_cast<LD>(i) / steps));
}

VaryRange parseVaryRange(std::string_view text)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        refuse(text, "expected NAME=FROM:TO:COUNT or NAME=FROM:TO:COUNT:log");
    VaryRange range;
    range.parameter = parameterOf(text, text.substr(0, equals));
    const std::vector<std::string_view> parts = split(text.substr(equals + 1), ':');
    if (parts.size() < 3 || parts.size() > 4 || (parts.size() == 4 && parts[3] != "log"))
        refuse(text, "expected NAME=FROM:TO:COUNT or NAME=FROM:TO:COUNT:log");
    range.from = bound(text, "FROM", parts[0]);
    range.to = bound(text, "TO", parts[1]);
    range.count = countOf(text, parts[2]);
    range.logarithmic = parts.size() == 4;
    if (range.logarithmic && !(range.from > 0 && range.to > 0))
        refuse(text, "a logarithmic range needs FROM and TO greater than 0");
    if (range.count == 1 && range.from != range.to)
        refuse(text, "a single value needs FROM equal to TO");
    // Every value of a cell count must be whole: evenly spaced whole numbers, or just the two ends.
    const double spans = static_cast<double>(range.count - 1);
    if (range.parameter == parameterIndex("cells") &&
        !(wholeCells(range.from) && wholeCells(range.to) &&
          (range.logarithmic ? range.count <= 2 : std::fmod(range.to - range.from, spans == 0 ? 1 : spans) == 0)))
        refuse(text, "cells takes whole numbers from 1 to 1000000, evenly spaced (TO - FROM a multiple of COUNT - 1)");
    return range;
}

} // namespace study
