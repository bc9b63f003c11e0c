#pragma once

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QVariant>
#include <QtConcurrent/QtConcurrentRun>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class CooperativeThread;

// One message from a worker to its window: a key naming the instruction and a
// value. Keys are compared without regard to letter case.
struct UpdateMessage
{
    QString key;
    QVariant value;

    bool is(const QString &name) const { return key.compare(name, Qt::CaseInsensitive) == 0; }
};

// The coroutine type of a worker body, and of any step the body awaits.
class CoTask
{
public:
    struct promise_type
    {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        CoTask get_return_object() { return CoTask(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter
        {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept
            {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    CoTask() = default;
    explicit CoTask(std::coroutine_handle<promise_type> handle) : m_handle(handle) {}
    CoTask(CoTask &&other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    CoTask &operator=(CoTask &&other) noexcept
    {
        if (this != &other) {
            if (m_handle)
                m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    CoTask(const CoTask &) = delete;
    CoTask &operator=(const CoTask &) = delete;
    ~CoTask()
    {
        if (m_handle)
            m_handle.destroy();
    }

    // Awaiting a step runs it in place and resumes here when it ends.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept
    {
        m_handle.promise().continuation = caller;
        return m_handle;
    }
    void await_resume()
    {
        if (m_handle && m_handle.promise().error)
            std::rethrow_exception(m_handle.promise().error);
    }

    std::coroutine_handle<promise_type> handle() const { return m_handle; }

private:
    std::coroutine_handle<promise_type> m_handle;
};

// A worker that runs on the GUI thread and gives way at its pauses, so that
// shared state is read and written without locks. Its body is a coroutine;
// it posts update messages that the owner applies, in order, on the GUI thread.
class CooperativeThread : public QObject
{
    Q_OBJECT

public:
    using Body = std::function<CoTask()>;

    explicit CooperativeThread(const QString &name, QObject *parent = nullptr);
    ~CooperativeThread() override;

    void setBody(Body body) { m_body = std::move(body); }

    // Starts the body on the next turn of the event loop. Ignored (false)
    // while a run is under way.
    bool start();
    // Starts now when idle; otherwise runs once more right after the current
    // run ends (several requests still give one more run).
    void requestRun();
    bool isRunning() const { return m_running; }
    bool rerunPending() const { return m_rerun; }

    // Asks the body to end early: the body checks stopRequested() at its
    // pauses and returns. A pending rerun is dropped (a later requestRun()
    // asks again). The flag is cleared when the next run starts.
    void requestStop();
    bool stopRequested() const { return m_stopRequested; }

    // Queues a message for the owner's update handler.
    void postUpdate(const QString &key, const QVariant &value = QVariant());

    // Awaitables for the body.
    struct Pause
    {
        CooperativeThread *thread;
        int milliseconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { thread->resumeLater(handle, milliseconds); }
        void await_resume() const noexcept {}
    };
    // Lets the event loop and the other workers run, then goes on.
    Pause yieldNow() { return Pause{this, 0}; }
    // Goes on after the given time; never earlier.
    Pause sleep(int milliseconds) { return Pause{this, milliseconds}; }
    // Goes on once the sender emits the signal, never earlier; a run that
    // ended meanwhile is not resumed.
    template <typename Sender, typename Signal>
    auto untilSignal(const Sender *sender, Signal signal)
    {
        struct Awaiter
        {
            CooperativeThread *thread;
            const Sender *sender;
            Signal signal;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle)
            {
                QObject::connect(sender, signal, thread, thread->resumer(handle), Qt::SingleShotConnection);
            }
            void await_resume() const noexcept {}
        };
        return Awaiter{this, sender, signal};
    }

    // The workers' own pool threads, at least 8 of them whatever the
    // processor count: blocking work (a compaction, a large file) never holds
    // up Qt's global pool, which Qt's painting waits on (on one processor that
    // pool has one thread, and a compaction there froze the window for as
    // long as it ran), nor waits behind it.
    static QThreadPool *pool();
    // Makes the pool and the list of workers now, if not yet made: made
    // before the exit hook is set (ExitHook), they go only after it has run.
    static void makeShared();

    // The end of the program's work, on the GUI thread while everything the
    // workers use still exists (the application object calls it as it goes):
    // every worker is asked to stop, then every job on the pool is waited
    // for. Work that still ran once main() returned would outlive what it
    // uses (the static objects go then).
    static void endAll();
    // Test seam: while set, called by endAll() once the workers were asked
    // to stop, before the pool's work is waited for.
    static void setEndingSeam(std::function<void()> seam);

    // Runs blocking work that touches no shared state on a pool thread; the
    // body resumes on the GUI thread with its result.
    template <typename Work>
    auto inPool(Work work)
    {
        using Result = decltype(work());
        // What the pool hands back: the result, or what the work threw.
        struct Outcome
        {
            std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> value{};
            std::exception_ptr error;
        };
        struct Awaiter
        {
            CooperativeThread *thread;
            Work work;
            QFuture<Outcome> future;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle)
            {
                auto *watcher = new QFutureWatcher<Outcome>(thread);
                QObject::connect(watcher, &QFutureWatcherBase::finished, thread, [this, watcher, handle] {
                    watcher->deleteLater();
                    thread->resumeNow(handle);
                });
                // Exceptions never cross into the pool's machinery: they travel back as values.
                future = QtConcurrent::run(pool(), [work = std::move(work)]() mutable {
                    Outcome outcome;
                    try {
                        if constexpr (std::is_void_v<Result>) {
                            work();
                            outcome.value = true;
                        } else {
                            outcome.value.emplace(work());
                        }
                    } catch (...) {
                        outcome.error = std::current_exception();
                    }
                    return outcome;
                });
                watcher->setFuture(future);
            }
            Result await_resume()
            {
                Outcome outcome = future.result();
                if (outcome.error)
                    std::rethrow_exception(outcome.error);
                if constexpr (!std::is_void_v<Result>)
                    return std::move(*outcome.value);
            }
        };
        return Awaiter{this, std::move(work), {}};
    }

signals:
    void userInterfaceUpdate(const QList<UpdateMessage> &messages);
    void finished();

private:
    void resumeLater(std::coroutine_handle<> handle, int milliseconds);
    // Resumes the body where it gave way, unless its run has ended since.
    std::function<void()> resumer(std::coroutine_handle<> handle);
    void resumeNow(std::coroutine_handle<> handle);
    void runFirstStep();
    void finishRun();
    void flushUpdates();

    QString m_name;
    Body m_body;
    std::optional<CoTask> m_task;
    bool m_running = false;
    bool m_rerun = false;
    bool m_stopRequested = false;
    bool m_flushQueued = false;
    bool m_inStep = false;
    QList<UpdateMessage> m_pending;
    quint64 m_runNumber = 0;
};
