#include "study/studyrun.h"

#include "study/threadhandoff.h"

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_scheduler_observer.h>

#include <atomic>
#include <exception>
#include <memory>
#include <ostream>
#include <vector>

namespace study {

namespace {

// An exact cell takes microseconds: several go to a thread at once so that handing them over
// stays small beside the work. A grid-search cell takes milliseconds and goes alone.
int cellsPerTask(const StudySettings &settings)
{
    if (settings.cellsPerTask > 0)
        return settings.cellsPerTask;
    return settings.mode == StudyMode::Exact ? 64 : 1;
}

// The tag of a study's start. It is a fixed address, not a member, because the thread taking
// it over must not read memory of the study before it has.
char studyStart;

// A thread that joins the study's arena sees everything written before the study started,
// the filters oneTBB keeps for the study included (see threadhandoff.h).
class ArenaEntry : public tbb::task_scheduler_observer {
public:
    explicit ArenaEntry(tbb::task_arena &arena)
        : tbb::task_scheduler_observer(arena)
    {
        observe(true);
    }
    ~ArenaEntry() override { observe(false); }
    void on_scheduler_entry(bool) override { receive(&studyStart); }
};

// One study in a pipeline of three filters: read (serial, in order) -> compute (parallel) ->
// hand on (serial, in order). A group of rows travels as one token. Exceptions of the source and
// the sink are kept here and rethrown by run(), so none crosses oneTBB's threads.
class StudyPipeline {
public:
    StudyPipeline(CellSource &source, const std::function<void(const StudyRow &)> &sink, const StudySettings &settings)
        : m_source(source)
        , m_sink(sink)
        , m_settings(settings)
        , m_perTask(static_cast<std::size_t>(cellsPerTask(settings)))
    {
    }

    StudySummary run(int jobs)
    {
        // Enough groups in flight to keep every thread busy while the oldest one is awaited.
        const std::size_t tokens = static_cast<std::size_t>(jobs) * 4;
        // The limit allows more threads than processors when asked for; the arena keeps this study to them.
        tbb::global_control threads(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(jobs));
        tbb::task_arena arena(jobs);
        const ArenaEntry entry(arena);
        arena.execute([&] {
            const auto chain =
                tbb::make_filter<void, Rows *>(tbb::filter_mode::serial_in_order,
                                               [this](tbb::flow_control &control) { return read(control); }) &
                tbb::make_filter<Rows *, Rows *>(tbb::filter_mode::parallel,
                                                 [this](Rows *rows) { return compute(rows); }) &
                tbb::make_filter<Rows *, void>(tbb::filter_mode::serial_in_order, [this](Rows *rows) { handOn(rows); });
            publish(&studyStart);
            tbb::parallel_pipeline(tokens, chain);
        });
        receive(&m_reading);
        receive(&m_handing);
        for (const std::exception_ptr &failure : {m_handFailure, m_readFailure}) {
            if (failure)
                std::rethrow_exception(failure);
        }
        return m_summary;
    }

private:
    using Rows = std::vector<StudyRow>;

    Rows *read(tbb::flow_control &control)
    {
        receive(&m_reading);
        auto rows = std::make_unique<Rows>();
        try {
            if (m_settings.cancelled && m_settings.cancelled())
                m_summary.cancelled = true;
            else if (!m_sinkFailed.load()) {
                rows->reserve(m_perTask);
                model::DeviceParameters device;
                while (rows->size() < m_perTask && m_source.next(device))
                    rows->push_back(StudyRow{device, {}, {}});
            }
        } catch (...) {
            m_readFailure = std::current_exception();
            rows->clear();
        }
        if (rows->empty())
            control.stop();
        publish(rows.get());
        publish(&m_reading);
        return rows->empty() ? nullptr : rows.release();
    }

    Rows *compute(Rows *rows)
    {
        receive(rows);
        for (StudyRow &row : *rows)
            row = computeRow(row.device, m_settings.mode);
        publish(rows);
        return rows;
    }

    void handOn(Rows *token)
    {
        receive(&m_handing);
        receive(token);
        const std::unique_ptr<Rows> rows(token);
        try {
            if (!m_sinkFailed.load()) {
                for (const StudyRow &row : *rows) {
                    m_sink(row);
                    ++m_summary.cells;
                    if (!row.error.empty())
                        ++m_summary.failed;
                }
                if (m_settings.progress)
                    m_settings.progress(m_summary.cells);
            }
        } catch (...) {
            // A sink that failed sees no more rows; reading stops at its next group.
            m_handFailure = std::current_exception();
            m_sinkFailed = true;
        }
        publish(&m_handing);
    }

    CellSource &m_source;
    const std::function<void(const StudyRow &)> &m_sink;
    const StudySettings &m_settings;
    const std::size_t m_perTask;
    StudySummary m_summary;
    std::exception_ptr m_readFailure; ///< of the source; written by read() only
    std::exception_ptr m_handFailure; ///< of the sink; written by handOn() only
    std::atomic<bool> m_sinkFailed = false;
    // Tags of the hand-overs oneTBB makes (see threadhandoff.h).
    char m_reading = 0, m_handing = 0;
};

} // namespace

StudySummary runStudy(CellSource &source, const std::function<void(const StudyRow &)> &sink,
                      const StudySettings &settings)
{
    const int jobs = settings.jobs > 0 ? settings.jobs : tbb::info::default_concurrency();
    return StudyPipeline(source, sink, settings).run(jobs);
}

StudySummary writeStudyTable(CellSource &source, std::ostream &out, const StudySettings &settings)
{
    const auto put = [&out](const std::string &text) {
        if (!out.write(text.data(), static_cast<std::streamsize>(text.size())))
            throw std::ios_base::failure("the study's table could not be written");
    };
    const bool secondDiode = source.hasSecondDiode();
    put(studyHeader(false, secondDiode));
    std::string line;
    return runStudy(
        source,
        [&](const StudyRow &row) {
            line.clear();
            appendRowText(line, row, false, secondDiode);
            put(line);
        },
        settings);
}

} // namespace study
