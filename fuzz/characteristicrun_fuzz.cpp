// A whole characteristic from seven parameter texts, one a line (missing lines keep the
// window's default texts; the seventh takes the rest of the input). A run either gives finite
// figures or ends with one of the program's messages, or with the candidate budget that keeps
// every input short.

#include "fuzz/fuzzcheck.h"
#include "model/characteristicrun.h"
#include "model/parametertable.h"
#include "model/sweep.h"
#include "platform/fpfault.h"
#include "platform/numbertext.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr char separator = '.';
constexpr std::size_t fieldCount = model::parameterFields.size();
// A run that gets its figures walks from -5.5 mA past zero current, over 550000 candidates, and
// no sweep walks more than about 1.05 million: the budget lets every run finish and stops a
// search that would walk on.
constexpr long candidateBudget = 1200000;
constexpr double lowestCurrent = model::sweep::firstCandidate - model::sweep::acceptance;
constexpr double highestCurrent = model::sweep::lastCandidate + model::sweep::acceptance;

std::array<std::string, fieldCount> fieldTexts(std::string_view input)
{
    std::array<std::string, fieldCount> texts;
    for (std::size_t i = 0; i < fieldCount; ++i) {
        if (input.empty() && i > 0) {
            texts[i] = model::parameterFields[i].defaultText;
            continue;
        }
        const std::size_t end = i + 1 < fieldCount ? input.find('\n') : std::string_view::npos;
        texts[i] = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    return texts;
}

bool isRunMessage(const char *message)
{
    for (const fp::Fault fault : {fp::Fault::InvalidOperation, fp::Fault::DivisionByZero, fp::Fault::Overflow}) {
        if (std::strcmp(message, fp::faultMessage(fault)) == 0)
            return true;
    }
    return std::strcmp(message, model::NoConvergenceError().what()) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::array<std::string, fieldCount> texts = fieldTexts(input);
    model::CellParameters p;

    model::RunHooks hooks;
    hooks.candidateBudget = candidateBudget;
    hooks.plot = [&](const model::SweepPoint &point) {
        fuzz::require(lowestCurrent < point.I && point.I < highestCurrent,
                      "a converged current lies in the searched range", input);
    };
    try {
        for (std::size_t i = 0; i < fieldCount; ++i) {
            try {
                p.*model::parameterFields[i].value = fp::textToFloat(texts[i], separator);
            } catch (const fp::ConversionError &e) {
                fuzz::require(std::strcmp(e.what(), fuzz::notANumber(texts[i]).c_str()) == 0,
                              "the conversion error quotes the field's text", input);
                return 0;
            }
        }
        const model::RunOutcome outcome = model::runCharacteristic(p, hooks);
        const model::CurveFigures &f = outcome.figures;
        for (const double figure : {f.Voc, f.Isc, f.Pmax, f.FF, f.efficiency, f.Roc, f.Rsc})
            fuzz::require(std::isfinite(figure), "the figures of a finished run are finite", input);
        fuzz::require(outcome.points == 1000 && outcome.unconverged < outcome.points,
                      "a finished run swept 1000 voltages and found some current", input);
    } catch (const model::BudgetExceeded &) {
    } catch (const std::exception &e) {
        fuzz::require(isRunMessage(e.what()), std::string("a known message, not: ") + e.what(), input);
    }
    return 0;
}
