#pragma once
// What the fuzz targets share: the report of a broken property, and the program's own messages
// that a refused input may end with.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

/// Aborts with a report when a property does not hold, so that libFuzzer keeps the input.
inline void require(bool holds, std::string_view property, std::string_view input)
{
    if (holds)
        return;
    std::fprintf(stderr, "\n*** property broken: %.*s\n*** input: '%.*s'\n", int(property.size()), property.data(),
                 int(input.size()), input.data());
    std::abort();
}

/// The conversion error's message for a text as what() shows it: a quoted NUL ends it there.
inline std::string notANumber(std::string_view text)
{
    return ("'" + std::string(text) + "' は浮動小数点数ではありません").c_str();
}

} // namespace fuzz
