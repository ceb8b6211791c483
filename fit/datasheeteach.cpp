/*
 * Turns a list of modules into rows of devices in parallel. Each task writes only the rows of its
 * own index range, so the list's order holds without a lock; the progress count is shared and
 * takes one. Rows point into the caller's list, which must outlive them.
 */
#include "fit/datasheeteach.h"

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <atomic>
#include <mutex>

namespace fit {

ModuleRow moduleDevice(const LibraryModule &module, const IdealityBounds &bounds)
{
    ModuleRow row;
    row.module = &module;
    try {
        // A throw here becomes the row's message, so one refused datasheet does not end the run.
        row.device = deviceFromDatasheet(moduleDatasheet(module), bounds);
    } catch (const std::exception &e) {
        row.device.reset();
        row.error = e.what();
    }
    return row;
}

std::vector<ModuleRow> deviceForEach(const std::vector<LibraryModule> &modules, const ModuleEachSettings &settings)
{
    std::vector<ModuleRow> rows(modules.size());
    std::atomic<bool> stop = false;
    std::mutex progressMutex;
    std::size_t done = 0;
    const int jobs = settings.jobs > 0 ? settings.jobs : tbb::this_task_arena::max_concurrency();
    tbb::task_arena arena(jobs);
    // A module takes some ten microseconds: a few hundred to a task keep the threads busy and
    // the progress and the stop prompt.
    constexpr std::size_t grain = 256;
    arena.execute([&] {
        // Ranges are halved until they hold at most the grain: 1000 modules make four tasks of
        // 250.
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(0, modules.size(), grain),
            [&](const auto &range) {
                // Checked once per task, so a range already begun is finished; several threads may
                // call cancelled at once.
                if (stop.load(std::memory_order_relaxed) || (settings.cancelled && settings.cancelled())) {
                    stop = true;
                    for (std::size_t k = range.begin(); k != range.end(); ++k)
                        rows[k].module = &modules[k];
                    return;
                }
                for (std::size_t k = range.begin(); k != range.end(); ++k)
                    rows[k] = moduleDevice(modules[k], settings.bounds);
                const std::lock_guard lock(progressMutex);
                done += range.size();
                if (settings.progress)
                    settings.progress(done);
            },
            tbb::simple_partitioner());
    });
    return rows;
}

} // namespace fit
