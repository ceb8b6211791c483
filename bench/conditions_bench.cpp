// A 60-cell module at the 28 conditions of IEC 61853-1, each solved exactly with its figures,
// and the temperature coefficients, as `mirelka-cli matrix` computes them.

#include "model/conditions.h"

#include <benchmark/benchmark.h>

namespace {

void Matrix(benchmark::State &state)
{
    model::DeviceParameters module;
    module.cell = {243.36, 4.6e-13, 0.037, 0.005, 300, 1.05, 298.15};
    module.conditions.cells = 60;
    for (auto _ : state)
        benchmark::DoNotOptimize(model::conditionsMatrix(module));
    state.counters["conditions"] =
        static_cast<double>(model::matrixIrradiances.size() * model::matrixTemperatures.size());
}

BENCHMARK(Matrix)->Unit(benchmark::kMicrosecond);

} // namespace
