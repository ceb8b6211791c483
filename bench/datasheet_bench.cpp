// The device from a datasheet: one 60-cell silicon module (goal: 1 ms), and a synthetic CEC list
// of 2000 modules of every technology on 1 and 2 threads (the whole command on 20,000 modules is
// timed with hyperfine, see README).

#include "bench/modulelist.h"
#include "fit/datasheet.h"
#include "fit/datasheeteach.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

// A 60-cell monocrystalline module of 9.6 A and 38.2 V, its Voc coefficient within reach.
fit::Datasheet sixtyCells()
{
    fit::Datasheet s;
    s.Isc = 9.6;
    s.Voc = 38.2;
    s.Imp = 9.1;
    s.Vmp = 31.5;
    s.cells = 60;
    s.alphaSc = 0.0048;
    s.betaVoc = -0.118;
    s.S = 271;
    return s;
}

void Datasheet(benchmark::State &state)
{
    const fit::Datasheet s = sixtyCells();
    for (auto _ : state)
        benchmark::DoNotOptimize(fit::deviceFromDatasheet(s));
}

void DatasheetEach(benchmark::State &state)
{
    const auto path = std::filesystem::temp_directory_path() / "mirelka_datasheet_bench.csv";
    std::ofstream(path) << mirelka_bench::syntheticModuleList(2000, 1);
    const std::vector<fit::LibraryModule> modules = fit::readModuleLibrary(path.string());
    std::filesystem::remove(path);
    fit::ModuleEachSettings settings;
    settings.jobs = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(fit::deviceForEach(modules, settings));
    state.counters["modules"] = static_cast<double>(modules.size());
}

} // namespace

BENCHMARK(Datasheet)->Unit(benchmark::kMicrosecond);
BENCHMARK(DatasheetEach)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
