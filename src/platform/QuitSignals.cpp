#include "platform/QuitSignals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's end the handler writes to; -1 while no object lives.
std::atomic<int> askedEnd{-1};

void onQuitSignal(int signal)
{
    const int saved = errno;
    const char number = char(signal);
    const int end = askedEnd.load();
    if (end >= 0) {
        // A full pipe already holds a quit.
        [[maybe_unused]] const ssize_t written = ::write(end, &number, 1);
    }
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    Q_ASSERT(askedEnd.load() < 0);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("The quit signals cannot be handled: %s", qPrintable(qt_error_string(errno)));
        return;
    }
    m_readEnd = ends[0];
    askedEnd = ends[1];
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readAsked);
    struct sigaction action = {};
    action.sa_handler = &onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(Taken); ++i) {
        if (::sigaction(Taken[i], nullptr, &m_before[i]) != 0 || m_before[i].sa_handler == SIG_IGN)
            continue;
        m_handled[i] = ::sigaction(Taken[i], &action, nullptr) == 0;
    }
}

QuitSignals::~QuitSignals()
{
    for (size_t i = 0; i < std::size(Taken); ++i) {
        if (m_handled[i])
            ::sigaction(Taken[i], &m_before[i], nullptr);
    }
    if (m_readEnd < 0)
        return;
    ::close(askedEnd.exchange(-1));
    ::close(m_readEnd);
}

void QuitSignals::readAsked()
{
    char numbers[16];
    for (;;) {
        const ssize_t read = ::read(m_readEnd, numbers, sizeof numbers);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return;
        for (ssize_t i = 0; i < read; ++i)
            emit quitAsked(int(numbers[i]));
    }
}
