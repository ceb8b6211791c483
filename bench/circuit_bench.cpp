// Devices of unlike cells, each solved whole (grouping, turn-ons, the curve of at least 500
// points, every maximum, the figures, the bypass diodes and the hottest cells):
//   ModuleShaded  a 60-cell module of 156 mm cells in three substrings, one cell at 50 %
//   ArrayShaded   10 strings of 10 modules of 96 cells (substrings 24/48/24), eight cells of
//                 one module at 40 %

#include "circuit/array.h"

#include <benchmark/benchmark.h>

namespace {

circuit::ArrayParameters moduleCells()
{
    circuit::ArrayParameters p;
    p.cell = {243.36, 1e-12, 0.037, 0.005, 10, 1.1, 298.15};
    p.breakdown = {0.1, -18, 3.28};
    return p;
}

void solve(benchmark::State &state, const circuit::ArrayParameters &p)
{
    std::size_t points = 0, maxima = 0;
    for (auto _ : state) {
        const circuit::ArraySolution s = circuit::Array(p).solve();
        points = s.curve.size();
        maxima = s.maxima.size();
        benchmark::DoNotOptimize(s);
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["maxima"] = static_cast<double>(maxima);
}

void ModuleShaded(benchmark::State &state)
{
    circuit::ArrayParameters p = moduleCells();
    p.layout = {60, {20, 20, 20}, 1, 1};
    p.shade = {{1, 1, 5, 500, {}}};
    solve(state, p);
}

void ArrayShaded(benchmark::State &state)
{
    circuit::ArrayParameters p = moduleCells();
    p.layout = {96, {24, 48, 24}, 10, 10};
    for (int c = 30; c < 38; ++c)
        p.shade.push_back({4, 7, c, 400, {}});
    solve(state, p);
}

BENCHMARK(ModuleShaded)->Unit(benchmark::kMicrosecond);
BENCHMARK(ArrayShaded)->Unit(benchmark::kMicrosecond);

} // namespace
