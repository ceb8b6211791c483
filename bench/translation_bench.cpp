// The lab's translation route on the 22 curves of a 60-cell module at the conditions of
// IEC 61853-1 (tests/moduleset.h): the coefficients found from the set, and one curve's own
// figures.

#include "fit/coefficients.h"
#include "fit/measuredfigures.h"
#include "tests/moduleset.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void CoefficientsModuleSet(benchmark::State &state)
{
    const std::vector<fit::DeviceCurve> curves = moduleset::deviceCurves();
    for (auto _ : state)
        benchmark::DoNotOptimize(fit::determineCoefficients(curves, {1000, 298.15}, moduleset::cells));
    state.counters["curves"] = static_cast<double>(curves.size());
}

void MeasuredFigures(benchmark::State &state)
{
    const moduleset::Curve c = moduleset::measuredSet().back();
    for (auto _ : state)
        benchmark::DoNotOptimize(fit::measuredFigures(c.V, c.I));
    state.counters["points"] = static_cast<double>(c.V.size());
}

} // namespace

BENCHMARK(CoefficientsModuleSet)->Unit(benchmark::kMillisecond);
BENCHMARK(MeasuredFigures)->Unit(benchmark::kMicrosecond);
