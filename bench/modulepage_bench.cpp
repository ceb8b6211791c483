// The analysis window's module page as a user drives it, on the offscreen platform; each step
// runs until the page shows its result (the module solved on the worker thread, its chart
// built, the grid painted):
//   ModulePageClick60  a click on a cell of a 60-cell module
//   ModulePageDrag144  one step of a drag over a 144-cell half-cell module: a rectangle one
//                      place larger each time

#include "ui/modulegridview.h"
#include "ui/modulepage.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

model::DeviceParameters moduleCell(int cells)
{
    model::DeviceParameters device;
    device.cell = {243.36, 1e-12, 0.037, 0.005, 10, 1.1, 298.15};
    device.conditions.cells = cells;
    return device;
}

// Until the page shows the module last asked for, painted.
void settle(ModulePage &page)
{
    while (page.isComputing())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    benchmark::DoNotOptimize(page.gridView->grab());
}

void ModulePageClick60(benchmark::State &state)
{
    ModulePage page('.');
    page.resize(1000, 600);
    page.setDevice(moduleCell(60));
    settle(page);
    int cell = 0;
    for (auto _ : state) {
        emit page.gridView->cellClicked(cell);
        settle(page);
        cell = (cell + 7) % 60;
    }
}

void ModulePageDrag144(benchmark::State &state)
{
    ModulePage page('.');
    page.resize(1000, 600);
    page.setDevice(moduleCell(144));
    settle(page);
    const CellArrangement &arrangement = page.arrangement();
    int step = 0;
    for (auto _ : state) {
        const CellPlace reached{step % arrangement.columns, step % arrangement.columnLength()};
        emit page.gridView->cellsDragged(cellsBetween(arrangement, {0, 0}, reached, 144), false);
        settle(page);
        ++step;
    }
}

} // namespace

BENCHMARK(ModulePageClick60)->Unit(benchmark::kMillisecond);
BENCHMARK(ModulePageDrag144)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
