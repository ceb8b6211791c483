// The fit of a real-size cell's measured curve (the exact current plus 0.1 % noise), start
// search included: 26 points as a lab measures them, and 100,000 as a fast logger writes
// them. Reading such a file is measured alongside.

#include "fit/curvefit.h"
#include "fit/curvereader.h"
#include "model/exactcell.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <sstream>
#include <string>

namespace {

const model::CellParameters realCell{25.52, 1.2174e-8, 0.029811, 0.0365469, 52.88979, 1.475956, 306.15};

// The seed is fixed, so a given count yields the same curve on every call. The count must be at
// least 2 for the voltage step to exist, since the span is divided by count - 1.
fit::MeasuredCurve noisyCurve(std::size_t count)
{
    const model::ExactCell cell(realCell);
    const model::ExactFigures figures = cell.figures();
    std::mt19937_64 random(1);
    std::normal_distribution<double> noise(0, 1e-3 * figures.Isc);
    fit::MeasuredCurve c;
    for (std::size_t k = 0; k < count; ++k) {
        // From -0.1 Voc to 1.05 Voc; with 26 points the step is 1.15 / 25 = 0.046 Voc.
        const double V = figures.Voc * (-0.1 + 1.15 * static_cast<double>(k) / static_cast<double>(count - 1));
        c.V.push_back(V);
        c.I.push_back(cell.current(V) + noise(random));
    }
    return c;
}

void fitCurve(benchmark::State &state, std::size_t count)
{
    const fit::MeasuredCurve curve = noisyCurve(count);
    fit::FitOptions options;
    // The fit is given the true area and temperature of the cell that made the curve.
    options.S = realCell.S;
    options.T = realCell.T;
    for (auto _ : state)
        benchmark::DoNotOptimize(fit::fitCurve(curve, options));
    state.counters["points"] = static_cast<double>(count);
}

void FitSynthetic(benchmark::State &state)
{
    fitCurve(state, 26);
}

void FitLarge(benchmark::State &state)
{
    fitCurve(state, 100000);
}

// The text is built in memory before the loop, so parsing is timed without disk access.
void ReadCurve(benchmark::State &state)
{
    const fit::MeasuredCurve curve = noisyCurve(1000000);
    std::string text = "V,I\n";
    char buffer[64];
    for (std::size_t k = 0; k < curve.V.size(); ++k) {
        // to_chars writes no terminating null, so the end pointer it returns bounds the append;
        // the shortest form of a double takes at most 24 characters.
        text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, curve.V[k]).ptr);
        text += ',';
        text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, curve.I[k]).ptr);
        text += '\n';
    }
    for (auto _ : state) {
        // Reading uses up the stream, so each pass needs a new one; its copy of the text is part
        // of the measured time.
        std::istringstream in(text);
        benchmark::DoNotOptimize(fit::readCurve(in, "bench"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["points"] = static_cast<double>(curve.V.size());
}

BENCHMARK(FitSynthetic)->Unit(benchmark::kMillisecond);
// Process CPU time also counts work done on threads other than the benchmark's own.
BENCHMARK(FitLarge)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(ReadCurve)->Unit(benchmark::kMillisecond);

} // namespace
