// Parameter studies on all cores: a grid-search study of a few hundred default cells (per cell
// comparable with DefaultRun) and an exact study of 200,000 cells, each with 1 and 2 jobs; the
// table is formatted in full and thrown away.

#include "study/cellgrid.h"
#include "study/studyrun.h"

#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
#include <vector>

namespace {

class DiscardBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
};

void runStudy(benchmark::State &state, std::vector<const char *> varies, study::StudyMode mode)
{
    std::vector<study::VaryRange> ranges;
    for (const char *vary : varies)
        ranges.push_back(study::parseVaryRange(vary));
    const study::CellGrid grid(model::DeviceParameters{}, ranges);
    study::StudySettings settings;
    settings.mode = mode;
    settings.jobs = static_cast<int>(state.range(0));
    DiscardBuffer buffer;
    std::ostream out(&buffer);
    for (auto _ : state) {
        study::GridCells cells(grid);
        benchmark::DoNotOptimize(study::writeStudyTable(cells, out, settings));
    }
    state.counters["cells"] = static_cast<double>(grid.size());
    state.counters["per_cell"] = benchmark::Counter(
        static_cast<double>(grid.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The default cell 300 times: the same work per cell as DefaultRun.
void StudyGridSearch(benchmark::State &state)
{
    runStudy(state, {"T=300:300:300"}, study::StudyMode::GridSearch);
}

// 200,000 cells of all sizes and resistances.
void StudyExact(benchmark::State &state)
{
    runStudy(state, {"S=0.5:250:20", "Jo=1e-14:1e-8:100:log", "Rs=0:20:100"}, study::StudyMode::Exact);
}

BENCHMARK(StudyGridSearch)->Arg(1)->Arg(2)->ArgName("jobs")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StudyExact)->Arg(1)->Arg(2)->ArgName("jobs")->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
