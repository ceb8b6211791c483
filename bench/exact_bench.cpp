// The exact mode on the default cell: its whole default curve (1001 points, -0.2 V to 0.8 V by
// 1 mV) with the seven figures, as the command line computes them, and the figures alone; the
// same curve with a second diode (Jo2 = 1e-9 A/cm^2, n2 = 2).

#include "model/exactcell.h"
#include "model/twodiodecell.h"

#include <benchmark/benchmark.h>

namespace {

void ExactCurve(benchmark::State &state)
{
    for (auto _ : state) {
        const model::ExactCell cell{model::CellParameters{}};
        const model::ExactFigures figures = cell.figures();
        const model::CurveRange range = model::defaultCurveRange(figures.Voc);
        benchmark::DoNotOptimize(figures);
        benchmark::DoNotOptimize(cell.curve(range.from, range.step, range.count));
    }
    state.counters["points"] = static_cast<double>(model::defaultCurveRange(0).count);
}

void ExactCurveTwoDiode(benchmark::State &state)
{
    for (auto _ : state) {
        const model::TwoDiodeCell cell{model::CellParameters{}, model::SecondDiode{1e-9, 2}};
        const model::ExactFigures figures = cell.figures();
        const model::CurveRange range = model::defaultCurveRange(figures.Voc);
        benchmark::DoNotOptimize(figures);
        benchmark::DoNotOptimize(cell.curve(range.from, range.step, range.count));
    }
    state.counters["points"] = static_cast<double>(model::defaultCurveRange(0).count);
}

void ExactFigures(benchmark::State &state)
{
    for (auto _ : state) {
        const model::ExactCell cell{model::CellParameters{}};
        benchmark::DoNotOptimize(cell.figures());
    }
}

BENCHMARK(ExactCurve)->Unit(benchmark::kMicrosecond);
BENCHMARK(ExactCurveTwoDiode)->Unit(benchmark::kMicrosecond);
BENCHMARK(ExactFigures)->Unit(benchmark::kMicrosecond);

} // namespace
