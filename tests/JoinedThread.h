#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

// A point a test's thread waits at until the test opens it (a reader that
// holds the store until the test lets it go, a loop that runs until the test
// ends it). Opening twice is harmless.
class TestGate
{
public:
    void open()
    {
        m_open = true;
        m_open.notify_all();
    }
    bool isOpen() const { return m_open.load(); }
    void wait() const { m_open.wait(false); }

private:
    std::atomic<bool> m_open{false};
};

// A thread a test starts, joined whatever check fails: leaving the scope
// (a failed QVERIFY returns early) first runs `release`, which lets the
// thread end (opens its gate, asks its work to stop), then joins it. Declare
// it after everything its body uses, so that it goes first.
class JoinedThread
{
public:
    template <typename Body>
    explicit JoinedThread(Body &&body, std::function<void()> release = {})
        : m_release(std::move(release))
        , m_thread(std::forward<Body>(body))
    {
    }
    ~JoinedThread() { join(); }
    JoinedThread(const JoinedThread &) = delete;
    JoinedThread &operator=(const JoinedThread &) = delete;

    // Releases the thread and waits for its end; once only.
    void join()
    {
        if (!m_thread.joinable())
            return;
        if (m_release)
            m_release();
        m_thread.join();
    }

private:
    std::function<void()> m_release;
    std::thread m_thread;
};
