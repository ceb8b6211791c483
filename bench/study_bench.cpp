// Parameter studies on all cores: a documented study of a few hundred default cells (per cell
// comparable with DefaultRun) and an exact study of 200,000 cells, each with 1 and 2 jobs; the
// table is formatted in full and thrown away.

#include "study/cellgrid.h"
#include "study/studyrun.h"

#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>

namespace {

class DiscardBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
};

void runStudy(benchmark::State &state, const char *vary, study::StudyMode mode)
{
    const study::CellGrid grid({}, {study::parseVaryRange(vary)});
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
    state.counters["per_cell"] = benchmark::Counter(static_cast<double>(grid.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// The default cell 300 times: the same work per cell as DefaultRun.
void StudyDocumented(benchmark::State &state)
{
    runStudy(state, "T=300:300:300", study::StudyMode::Documented);
}

BENCHMARK(StudyDocumented)->Arg(1)->Arg(2)->ArgName("jobs")->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
