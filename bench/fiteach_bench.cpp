// Fitting a manifest of 100 curves of 200 points each (a real-size cell at temperatures from
// 15 to 65 °C, 0.1 % noise), files read included, on 1 and 2 threads.

#include "fit/fiteach.h"
#include "model/exactcell.h"
#include "platform/numbertext.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

std::vector<fit::ManifestEntry> writeCurves(const std::filesystem::path &dir)
{
    std::filesystem::create_directories(dir);
    std::mt19937_64 random(1);
    std::string manifest = "file,G,T\n";
    for (int k = 0; k < 100; ++k) {
        // From 288.15 K at k = 0 to 337.65 K at k = 99.
        const double T = 288.15 + k * 0.5;
        // The second parameter grows with the square of T: its factor is 1 at 306.15 K (k = 36)
        // and about 1.22 at 337.65 K.
        const model::ExactCell cell(
            {25.52, 1.2174e-8 * (T / 306.15) * (T / 306.15), 0.029811, 0.0365469, 52.88979, 1.475956, T});
        const model::ExactFigures figures = cell.figures();
        std::normal_distribution<double> noise(0, 1e-3 * figures.Isc);
        std::string text = "V,I\n";
        for (int j = 0; j < 200; ++j) {
            const double V = figures.Voc * (-0.1 + 1.15 * j / 199.0);
            // The current is written with its sign reversed, so the files hold the opposite sign
            // convention to the model's.
            text += fp::shortestText(V) + ',' + fp::shortestText(-(cell.current(V) + noise(random))) + '\n';
        }
        const std::string name = "curve" + std::to_string(k) + ".csv";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(dir / name) << text;
        manifest += name + ",1000," + fp::shortestText(T) + '\n';
    }
    std::ofstream(dir / "manifest.csv") << manifest;
    return fit::readManifest((dir / "manifest.csv").string());
}

// Each thread count writes the same seeded files anew. The directory must outlast the loop,
// because the fits read the curves from it inside the timed region.
void FitEach(benchmark::State &state)
{
    const auto dir = std::filesystem::temp_directory_path() / "mirelka_fiteach_bench";
    const std::vector<fit::ManifestEntry> entries = writeCurves(dir);
    fit::EachSettings settings;
    settings.fit.S = 25.52;
    settings.jobs = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(fit::fitEach(entries, settings));
    state.counters["curves"] = static_cast<double>(entries.size());
    std::filesystem::remove_all(dir);
}

} // namespace

// Wall-clock time is what shows the gain from a second thread; the main thread's CPU time would
// leave out work done on others.
BENCHMARK(FitEach)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
