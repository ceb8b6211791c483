/*
 * Fits each manifest row as its own task on a limited number of threads and turns the finished
 * rows into CSV text. A task writes only the row at its own index, so the order of the rows does
 * not depend on scheduling. The tasks share a stop flag, which also reaches running fits through
 * their progress callback, and a count of finished curves guarded by a mutex. An ordinary failure
 * is caught inside its task and becomes that row's message, so the other curves go on.
 */
#include "fit/fiteach.h"

#include "model/conditions.h"
#include "model/twodiodecell.h"
#include "platform/numbertext.h"
#include "platform/textfield.h"

#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <atomic>
#include <mutex>

namespace fit {

namespace {

EachRow fitOne(const ManifestEntry &entry, const EachSettings &settings, const std::atomic<bool> &stop)
{
    EachRow row{entry, {}, {}, {}};
    try {
        const MeasuredCurve curve = readCurveFile(entry.path, settings.reading);
        FitOptions options = settings.fit;
        options.T = entry.T;
        // Replaces whatever callback settings.fit carries. Returning false makes the fit throw
        // FitCancelled. Relaxed order is enough because the flag publishes no other data.
        options.progress = [&stop](double) { return !stop.load(std::memory_order_relaxed); };
        row.result = fitCurve(curve, options);
        // The fitted cell with its second diode (none in the one-diode model: the same figures),
        // as a module at the curve's irradiance.
        row.figures = model::moduleFigures(model::TwoDiodeCell(row.result->cell, row.result->second).figures(),
                                           options.S, entry.G, options.cells);
    } catch (const FitCancelled &) {
        row.result.reset();
    } catch (const std::exception &e) {
        // The figures are computed after the result is stored, so a throw there would otherwise
        // leave a result beside the error.
        row.result.reset();
        row.figures.reset();
        row.error = e.what();
    }
    return row;
}

} // namespace

EachRow fitEntry(const ManifestEntry &entry, const EachSettings &settings)
{
    // This flag never changes, so a single fit runs to its end.
    const std::atomic<bool> go = false;
    return fitOne(entry, settings, go);
}

std::vector<EachRow> fitEach(const std::vector<ManifestEntry> &entries, const EachSettings &settings)
{
    // Sized before the tasks start: no element moves, and distinct rows need no lock.
    std::vector<EachRow> rows(entries.size());
    std::atomic<bool> stop = false;
    std::mutex progressMutex;
    std::size_t done = 0;
    const int jobs = settings.jobs > 0 ? settings.jobs : tbb::this_task_arena::max_concurrency();
    tbb::task_arena arena(jobs);
    arena.execute([&] {
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(0, entries.size(), 1),
            [&](const tbb::blocked_range<std::size_t> &range) {
                for (std::size_t k = range.begin(); k != range.end(); ++k) {
                    // The cancelled callback runs outside the lock, so it must bear calls from
                    // several threads at once.
                    if (stop.load(std::memory_order_relaxed) || (settings.cancelled && settings.cancelled())) {
                        stop = true;
                        // A skipped row still names its curve, with neither result nor error.
                        rows[k].entry = entries[k];
                        continue;
                    }
                    rows[k] = fitOne(entries[k], settings, stop);
                    // Held through the callback too, so that calls do not overlap and the counts
                    // arrive in rising order.
                    const std::lock_guard lock(progressMutex);
                    ++done;
                    if (settings.progress)
                        settings.progress(done);
                }
            },
            tbb::simple_partitioner());
    });
    return rows;
}

std::string eachHeader()
{
    return "file,G,T,Jo,Jph,Rs,Rsh,n,rmse,max_residual,Voc,Isc,Pmax,FF,Eff,error\n";
}

std::string eachRowText(const EachRow &row)
{
    std::string text =
        platform::csvField(row.entry.file) + ',' + fp::shortestText(row.entry.G) + ',' + fp::shortestText(row.entry.T);
    if (row.result && row.figures) {
        const model::CellParameters &c = row.result->cell;
        const model::ExactFigures &f = *row.figures;
        for (const double v : {c.Jo, c.Jph, c.Rs, c.Rsh, c.n, row.result->rmse, row.result->maxResidual, f.Voc, f.Isc,
                               f.Pmax})
            text += ',' + fp::shortestText(v);
        // A missing FF gives an empty field but keeps its comma.
        text += ',' + (f.FF ? fp::shortestText(*f.FF) : std::string()) + ',' + fp::shortestText(f.efficiency) + ',';
    } else {
        // Leaves the columns from Jo to Eff empty so that the message stays under error.
        text += ",,,,,,,,,,,,,";
    }
    return text + platform::csvField(row.error) + '\n';
}

} // namespace fit
