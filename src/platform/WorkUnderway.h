#pragma once

#include <condition_variable>
#include <mutex>

// Work handed to another thread that the handing thread can wait for. It is
// marked under way before it is handed over, so that a wait also covers
// work whose thread has not begun yet; the thread that runs it marks its end.
class WorkUnderway
{
public:
    void begin()
    {
        std::lock_guard lock(m_mutex);
        m_running = true;
    }

    void end()
    {
        {
            std::lock_guard lock(m_mutex);
            m_running = false;
        }
        m_ended.notify_all();
    }

    // Returns once no work is under way.
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_ended.wait(lock, [this] { return !m_running; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_running = false;
};
