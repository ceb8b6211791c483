#pragma once
// Long work of a window on a thread of its own: the work reports its progress and looks now
// and then whether it was asked to stop; the window hears of both on its own thread. At most
// one piece of work runs at a time; destroying the task stops the work and waits for it.

#include <QObject>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QThread;

/// What running work sees of its task: where to report progress and whether to stop.
class TaskControl {
public:
    /// Whether the task was asked to stop.
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    /// Reports the share of the work done (0 to 1); from the working thread.
    void report(double share);

private:
    friend class BackgroundTask;
    explicit TaskControl(class BackgroundTask *task)
        : m_task(task)
    {
    }

    class BackgroundTask *m_task;
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_reported{-1}; // in thousandths, so that the window is not flooded
};

class BackgroundTask : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(TaskControl &control)>;

    explicit BackgroundTask(QObject *parent = nullptr);
    /// Stops the running work and waits for it.
    ~BackgroundTask() override;

    /// Starts `work` on a new thread; false (and nothing starts) while other work runs.
    bool start(Work work);
    /// Asks the running work to stop.
    void cancel();
    /// Whether work runs.
    bool isRunning() const { return m_thread != nullptr; }
    /// Whether the running (or last) work was asked to stop.
    bool wasCancelled() const { return m_control && m_control->cancelled(); }

signals:
    /// The share of the work done, 0 to 1.
    void progressed(double share);
    /// The work ended; `error` is what it threw, null when it returned.
    void ended(std::exception_ptr error);

private:
    void finish();

    QThread *m_thread = nullptr;
    std::unique_ptr<TaskControl> m_control;
    std::exception_ptr m_error;
};
