#pragma once

#include "app/App.h"
#include "platform/QuitSignals.h"
#include "start/Startup.h"

#include <csignal>
#include <optional>

// The quit signals taken for a test as main() takes them, none of them
// ignored before, as a desktop starts the program. As it goes, they are
// handled as before it.
class QuitSignalsTaken
{
public:
    explicit QuitSignalsTaken(App &app)
        : m_hangUp(::signal(SIGHUP, SIG_DFL))
        , m_interrupt(::signal(SIGINT, SIG_DFL))
    {
        m_signals.emplace();
        Startup::answerQuitSignals(*m_signals, app);
    }
    ~QuitSignalsTaken()
    {
        m_signals.reset();
        ::signal(SIGHUP, m_hangUp);
        ::signal(SIGINT, m_interrupt);
    }
    QuitSignalsTaken(const QuitSignalsTaken &) = delete;
    QuitSignalsTaken &operator=(const QuitSignalsTaken &) = delete;

private:
    const sighandler_t m_hangUp;
    const sighandler_t m_interrupt;
    std::optional<QuitSignals> m_signals;
};
