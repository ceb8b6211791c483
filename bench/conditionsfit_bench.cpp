// The fit across conditions of a 36-cell module: seven curves of 100 points (the exact current
// plus 0.2 % noise) from 200 to 1100 W/m² and 288 to 338 K, every curve's own fit for the
// start included.

#include "fit/conditionsfit.h"
#include "model/conditions.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// The curves are made once, before the timed loop, from a generator seeded with 1, so repeated
// runs fit identical data and the exact solver's time stays out of the result.
void FitConditions(benchmark::State &state)
{
    model::DeviceParameters device;
    device.cell = {156.25, 2e-11, 0.038, 0.004, 4, 1.3, 298.15};
    device.conditions.cells = 36;
    std::mt19937_64 random(1);
    std::normal_distribution<double> normal(0, 1);
    std::vector<fit::ConditionsCurve> curves;
    for (const auto &[G, Tcell] : {std::pair{200.0, 288.15},
                                   {400.0, 298.15},
                                   {600.0, 313.15},
                                   {800.0, 318.15},
                                   {1000.0, 298.15},
                                   {1000.0, 328.15},
                                   {1100.0, 338.15}}) {
        model::DeviceParameters d = device;
        d.conditions.G = G;
        d.conditions.Tcell = Tcell;
        const model::ExactDevice at(d);
        const model::ExactFigures f = at.figures();
        fit::ConditionsCurve c{{}, G, Tcell, {}};
        for (int k = 0; k < 100; ++k) {
            // From -0.02 Voc at k = 0 to 1.02 Voc at k = 99, so the samples reach past both short
            // circuit and open circuit.
            const double V = f.Voc * (-0.02 + 1.04 * k / 99.0);
            c.curve.V.push_back(V);
            // The noise scales with this condition's own Isc, so dim curves are as noisy in
            // proportion as bright ones.
            c.curve.I.push_back(at.current(V) + 0.002 * f.Isc * normal(random));
        }
        curves.push_back(std::move(c));
    }
    fit::FitOptions options;
    // T is the 298.15 K of the cell parameters, not a curve's temperature: each curve carries its
    // own Tcell.
    options.S = device.cell.S;
    options.T = device.cell.T;
    options.cells = device.conditions.cells;
    for (auto _ : state)
        benchmark::DoNotOptimize(fit::fitConditions(curves, options, device.temperature));
    state.counters["curves"] = static_cast<double>(curves.size());
}

} // namespace

BENCHMARK(FitConditions)->Unit(benchmark::kMillisecond);
