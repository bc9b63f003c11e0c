#include "platform/QuitSignals.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's end the handler writes to. The pipe is made once and never
// closed: a handler may run at any moment until the process ends, and its
// end is never a closed or reused descriptor. -1 until it is made, or where
// it could not be.
std::atomic<int> g_askedEnd{-1};

// The read end, the pipe made at the first call.
int readEnd()
{
    static const int end = [] {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
            qWarning("The quit signals cannot be handled: %s", qPrintable(qt_error_string(errno)));
            return -1;
        }
        g_askedEnd = ends[1];
        return ends[0];
    }();
    return end;
}

bool g_takenForProcess = false;
bool g_objectLives = false;

void onQuitSignal(int signal)
{
    const int saved = errno;
    const char number = char(signal);
    // A full pipe already holds a quit.
    [[maybe_unused]] const ssize_t written = ::write(g_askedEnd.load(), &number, 1);
    errno = saved;
}

// Takes each signal not ignored; `before` and `handled` get what was there.
template <size_t Count>
void take(const int (&taken)[Count], struct sigaction (&before)[Count], bool (&handled)[Count])
{
    if (readEnd() < 0)
        return;
    struct sigaction action = {};
    action.sa_handler = &onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < Count; ++i) {
        if (::sigaction(taken[i], nullptr, &before[i]) != 0 || before[i].sa_handler == SIG_IGN)
            continue;
        handled[i] = ::sigaction(taken[i], &action, nullptr) == 0;
    }
}

// Reads every byte the pipe holds now; the first signal read, or 0.
int drain(int end)
{
    int first = 0;
    char numbers[16];
    for (;;) {
        const ssize_t read = ::read(end, numbers, sizeof numbers);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return first;
        if (!first)
            first = int(numbers[0]);
    }
}

} // namespace

void QuitSignals::takeForProcess()
{
    Q_ASSERT(!g_takenForProcess && !g_objectLives);
    g_takenForProcess = true;
    struct sigaction before[std::size(Taken)] = {};
    bool handled[std::size(Taken)] = {};
    take(Taken, before, handled);
}

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    Q_ASSERT(!g_objectLives);
    g_objectLives = true;
    const int end = readEnd();
    if (end < 0)
        return;
    m_notifier = new QSocketNotifier(end, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readAsked);
    if (!g_takenForProcess)
        take(Taken, m_before, m_handled);
}

QuitSignals::~QuitSignals()
{
    // Nothing watches the pipe once the object has gone; the pipe stays.
    delete m_notifier;
    m_notifier = nullptr;
    for (size_t i = 0; i < std::size(Taken); ++i) {
        if (m_handled[i])
            ::sigaction(Taken[i], &m_before[i], nullptr);
    }
    g_objectLives = false;
}

void QuitSignals::readAsked()
{
    const int signal = drain(readEnd());
    // A request while one is being answered (this runs again in the event
    // loop of the refusal's box) is that request.
    if (!signal || m_answering)
        return;
    m_answering = true;
    const QPointer<QuitSignals> self(this);
    emit quitAsked(signal);
    if (!self)
        return;
    drain(readEnd());
    m_answering = false;
}
