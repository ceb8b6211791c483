// Random bytes read as a field's text with either separator: a finite number, the conversion
// error quoting the whole text, or the overflow fault. Anything else aborts.

#include "fuzz/fuzzcheck.h"
#include "platform/fpfault.h"
#include "platform/numbertext.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// One word for what reading gave, so that the two separators' readings can be compared.
std::string readingOf(const std::string &text, char separator)
{
    try {
        const double value = fp::textToFloat(text, separator);
        fuzz::require(std::isfinite(value), "a read value is finite", text);
        return "value " + std::to_string(std::bit_cast<std::uint64_t>(value));
    } catch (const fp::FloatingPointError &e) {
        fuzz::require(e.fault() == fp::Fault::Overflow, "the only fault of reading is overflow", text);
        return "overflow";
    } catch (const fp::ConversionError &e) {
        fuzz::require(std::strcmp(e.what(), fuzz::notANumber(text).c_str()) == 0,
                      "the conversion error quotes the whole text", text);
        return "not a number";
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::string point = readingOf(text, '.');
    const std::string comma = readingOf(text, ',');
    // Without either separator in it, a text reads the same whichever is in use.
    if (text.find_first_of(".,") == std::string::npos)
        fuzz::require(point == comma, "a text without separators reads alike with both", text);
    return 0;
}
