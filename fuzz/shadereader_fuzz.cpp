// A shade file from random bytes. The first byte chooses the device (low four bits: cells 1 to
// 16 and 60; next two: modules 1, 2, 3, 10; top two: strings 1, 2, 3, 10); the rest is the file.
// Reading gives shaded cells that lie inside the device, each once, with G finite and not
// negative and Tcell finite and above 0 (or the device's), or the reader's error naming the
// file. Anything else aborts.

#include "circuit/shadefile.h"
#include "fuzz/fuzzcheck.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>

namespace {

circuit::Layout layoutOf(std::uint8_t choice)
{
    constexpr int counts[] = {1, 2, 3, 10};
    circuit::Layout layout;
    layout.cells = (choice & 15) == 15 ? 60 : (choice & 15) + 1;
    layout.modules = counts[(choice >> 4) & 3];
    layout.strings = counts[(choice >> 6) & 3];
    return layout;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const circuit::Layout layout = layoutOf(data[0]);
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    std::istringstream in(text);
    try {
        const std::vector<circuit::ShadedCell> shade = circuit::readShade(in, "fuzz.csv", layout);
        std::set<std::tuple<int, int, int>> seen;
        for (const circuit::ShadedCell &c : shade) {
            fuzz::require(c.string >= 1 && c.string <= layout.strings && c.module >= 1 && c.module <= layout.modules &&
                              c.cell >= 1 && c.cell <= layout.cells,
                          "a shaded cell lies inside the device", text);
            fuzz::require(seen.insert({c.string, c.module, c.cell}).second, "a cell is shaded once", text);
            fuzz::require(std::isfinite(c.G) && c.G >= 0, "G is finite and not negative", text);
            fuzz::require(!c.Tcell || (std::isfinite(*c.Tcell) && *c.Tcell > 0), "Tcell is finite and above 0", text);
        }
    } catch (const circuit::ShadeError &e) {
        fuzz::require(std::string_view(e.what()).starts_with("fuzz.csv"), "the error names the file", text);
    }
    return 0;
}
