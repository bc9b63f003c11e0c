#include "platform/CooperativeThread.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

struct WorkerPool : QThreadPool
{
    WorkerPool() { setMaxThreadCount(std::max(QThread::idealThreadCount(), 8)); }
};

Q_GLOBAL_STATIC(WorkerPool, workerPool)

// The workers that exist, made and destroyed on the GUI thread.
Q_GLOBAL_STATIC(QList<CooperativeThread *>, liveWorkers)

std::function<void()> endingSeam;

} // namespace

QThreadPool *CooperativeThread::pool()
{
    return workerPool();
}

void CooperativeThread::makeShared()
{
    (void)workerPool();
    (void)liveWorkers();
}

void CooperativeThread::endAll()
{
    if (liveWorkers.exists()) {
        for (CooperativeThread *worker : std::as_const(*liveWorkers))
            worker->requestStop();
    }
    if (endingSeam)
        endingSeam();
    if (workerPool.exists())
        workerPool->waitForDone();
}

void CooperativeThread::setEndingSeam(std::function<void()> seam)
{
    endingSeam = std::move(seam);
}

CooperativeThread::CooperativeThread(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{
    setObjectName(name);
    liveWorkers->append(this);
}

CooperativeThread::~CooperativeThread()
{
    if (!liveWorkers.isDestroyed())
        liveWorkers->removeOne(this);
    // Work handed to the pool may still read the body's frame: let it end first.
    for (QFutureWatcherBase *watcher : findChildren<QFutureWatcherBase *>()) {
        watcher->disconnect();
        watcher->waitForFinished();
    }
    // A suspended body is dropped with its frame; its pending resumes are
    // timers and watchers owned by this object and die with it. A body that
    // deleted its own thread is still running: its frame goes once it gives way.
    if (m_inStep && m_task) {
        auto *running = new std::optional<CoTask>(std::move(m_task));
        QTimer::singleShot(0, QCoreApplication::instance(), [running] { delete running; });
    }
    m_task.reset();
}

bool CooperativeThread::start()
{
    if (m_running || !m_body)
        return false;
    m_running = true;
    m_stopRequested = false;
    ++m_runNumber;
    const quint64 run = m_runNumber;
    QTimer::singleShot(0, this, [this, run] {
        if (m_running && run == m_runNumber)
            runFirstStep();
    });
    return true;
}

void CooperativeThread::requestRun()
{
    if (!start())
        m_rerun = m_running;
}

void CooperativeThread::requestStop()
{
    m_stopRequested = true;
    m_rerun = false;
}

void CooperativeThread::postUpdate(const QString &key, const QVariant &value)
{
    m_pending.append(UpdateMessage{key, value});
    if (!m_flushQueued) {
        m_flushQueued = true;
        QTimer::singleShot(0, this, &CooperativeThread::flushUpdates);
    }
}

void CooperativeThread::flushUpdates()
{
    m_flushQueued = false;
    if (m_pending.isEmpty())
        return;
    const QList<UpdateMessage> batch = std::exchange(m_pending, {});
    emit userInterfaceUpdate(batch);
}

void CooperativeThread::runFirstStep()
{
    m_task.emplace(m_body());
    resumeNow(m_task->handle());
}

void CooperativeThread::resumeLater(std::coroutine_handle<> handle, int milliseconds)
{
    QTimer::singleShot(milliseconds, this, resumer(handle));
}

std::function<void()> CooperativeThread::resumer(std::coroutine_handle<> handle)
{
    const quint64 run = m_runNumber;
    return [this, handle, run] {
        if (m_running && run == m_runNumber)
            resumeNow(handle);
    };
}

void CooperativeThread::resumeNow(std::coroutine_handle<> handle)
{
    if (!m_task)
        return;
    QPointer<CooperativeThread> self(this);
    m_inStep = true;
    handle.resume();
    if (!self)
        return; // the owner went away during this step
    m_inStep = false;
    if (m_task && m_task->handle().done())
        finishRun();
}

void CooperativeThread::finishRun()
{
    const auto error = m_task->handle().promise().error;
    m_task.reset();
    m_running = false;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            qWarning("%s stopped on an error: %s", qPrintable(m_name), e.what());
        } catch (...) {
            qWarning("%s stopped on an unknown error", qPrintable(m_name));
        }
    }
    // Everything the run posted reaches the owner before it hears the end.
    QPointer<CooperativeThread> self(this);
    flushUpdates();
    if (!self)
        return;
    emit finished();
    if (!self)
        return;
    if (m_rerun && !m_running) {
        m_rerun = false;
        start();
    }
}
