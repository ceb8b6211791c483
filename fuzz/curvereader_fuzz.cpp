// A measured-curve file from random bytes. The first byte chooses the columns (low three bits:
// 1,2 / 2,1 / V,I by name / 1,3 / by the header's names), the current's sign (next two:
// detected / generated / model / detected), the decimal comma in every row (bit 5) and the
// units mV,mA (bit 6); the rest is the file. Reading either gives a curve of finite numbers with
// at least six points and positive, finite conditions, or the reader's error naming the file.
// Anything else aborts.

#include "fit/curvereader.h"
#include "fuzz/fuzzcheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>

namespace {

constexpr const char *columnChoices[] = {"1,2", "2,1", "V,I", "1,3"};

fit::ReadOptions optionsOf(std::uint8_t choice)
{
    fit::ReadOptions options;
    if ((choice & 7) < 4)
        std::tie(options.voltage, options.current) = fit::parseColumnChoice(columnChoices[choice & 3]);
    options.decimalComma = (choice & 0x20) != 0;
    if (choice & 0x40)
        options.units = fit::parseUnitChoice("mV,mA");
    const int sign = (choice >> 3) & 3;
    if (sign == 1)
        options.sign = fit::CurrentSign::Generated;
    else if (sign == 2)
        options.sign = fit::CurrentSign::Model;
    return options;
}

bool finite(const std::vector<double> &values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    std::istringstream in(text);
    try {
        const fit::MeasuredCurve curve = fit::readCurve(in, "fuzz.csv", optionsOf(data[0]));
        fuzz::require(curve.V.size() == curve.I.size() && curve.V.size() >= fit::minimumPoints,
                      "a curve has a current for each of at least six voltages", text);
        fuzz::require(finite(curve.V) && finite(curve.I), "a curve's numbers are finite", text);
        for (const auto &condition : {curve.irradiance, curve.temperature})
            fuzz::require(!condition || (std::isfinite(*condition) && *condition >= 0),
                          "a measured condition is finite and not negative", text);
    } catch (const fit::CurveError &e) {
        fuzz::require(std::string_view(e.what()).starts_with("fuzz.csv:"), "the error names the file", text);
    }
    return 0;
}
