/*
 * Runs a function on a fresh thread and brings its progress and its end back to the task's thread
 * as queued events. start() refuses further work until finish() has joined the thread.
 */
#include "ui/backgroundtask.h"

#include <QThread>

#include <utility>

void TaskControl::report(double share)
{
    const int thousandths = int(share * 1000);
    // 0.1234 and 0.1239 both become 123, so the second posts no event.
    if (m_reported.exchange(thousandths, std::memory_order_relaxed) == thousandths)
        return;
    BackgroundTask *task = m_task;
    // Dropped by Qt when the task is gone before the window's thread gets to it.
    QMetaObject::invokeMethod(
        task, [task, share] { emit task->progressed(share); }, Qt::QueuedConnection);
}

BackgroundTask::BackgroundTask(QObject *parent)
    : QObject(parent)
{
}

BackgroundTask::~BackgroundTask()
{
    if (!m_thread)
        return;
    cancel();
    m_thread->wait();
    delete m_thread;
}

bool BackgroundTask::start(Work work)
{
    if (m_thread)
        return false;
    m_control.reset(new TaskControl(this));
    m_error = nullptr;
    TaskControl *control = m_control.get();
    m_thread = QThread::create([this, control, work = std::move(work)] {
        try {
            work(*control);
        } catch (...) {
            m_error = std::current_exception();
        }
    });
    connect(m_thread, &QThread::finished, this, &BackgroundTask::finish);
    m_thread->start();
    return true;
}

void BackgroundTask::cancel()
{
    if (m_control)
        m_control->m_cancelled.store(true, std::memory_order_relaxed);
}

void BackgroundTask::finish()
{
    // finished is emitted while the thread is still winding down, and a QThread must not be
    // deleted before it has stopped.
    m_thread->wait();
    // Cleared before ended is emitted, so that a handler can already start the next work.
    delete std::exchange(m_thread, nullptr);
    emit ended(std::exchange(m_error, nullptr));
}
