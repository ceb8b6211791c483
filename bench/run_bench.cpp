// The whole default run beside the same number of bare exponentials on arguments of the same
// range; the ratio of the two is what the search's bookkeeping costs on top of exp.

#include "bareexp.h"
#include "model/characteristicrun.h"
#include "model/sweep.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

long defaultEvaluations()
{
    static const long count = model::runCharacteristic(model::CellParameters{}).evaluations;
    return count;
}

void DefaultRun(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(model::runCharacteristic(model::CellParameters{}));
    state.counters["evaluations"] = static_cast<double>(defaultEvaluations());
}

// The same sweep with every candidate evaluated: what the bounded search saves.
void SteppedSweep(benchmark::State &state)
{
    for (auto _ : state) {
        fp::LimitedExp exp;
        benchmark::DoNotOptimize(model::runSweep(
            model::CellParameters{}, exp, [](const model::SweepPoint &) {}, model::SearchMode::Stepped));
    }
}

void BareExp(benchmark::State &state)
{
    const std::vector<double> arguments = bench::bareExpArguments(defaultEvaluations());
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::sumOfExps(arguments));
    state.counters["evaluations"] = static_cast<double>(arguments.size());
}

BENCHMARK(DefaultRun)->Unit(benchmark::kMillisecond);
BENCHMARK(SteppedSweep)->Unit(benchmark::kMillisecond);
BENCHMARK(BareExp)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_name.function_name == "DefaultRun")
                m_run = run.GetAdjustedRealTime();
            if (run.run_name.function_name == "BareExp")
                m_exp = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_run > 0 && m_exp > 0)
            std::printf("default run / bare exponentials: %.2f\n", m_run / m_exp);
    }

private:
    double m_run = 0;
    double m_exp = 0;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
