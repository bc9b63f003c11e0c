#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// What becomes of a file while code under test runs: who holds its locks, and
// whether it was opened.

// Whether another process finds a record lock on bytes of a file: a child
// asks, since this process sees none of its own locks (and a descriptor it
// closed would have ended them all).
inline bool lockSeenElsewhere(const QString &file, off_t start, off_t length)
{
    const QByteArray name = QFile::encodeName(file);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDONLY);
        struct flock probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = start;
        probe.l_len = length;
        const bool taken = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        ::_exit(taken ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The same for a store's shared lock bytes: SQLite's shared range, which a
// connection that reads holds.
inline bool sharedLockSeenElsewhere(const QString &file)
{
    return lockSeenElsewhere(file, 0x40000000 + 2, 510);
}

// Sees every opening of a file, by any of its names, while it lives.
class OpenWatch
{
public:
    explicit OpenWatch(const QString &path)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ok = m_fd >= 0 && ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN) >= 0;
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    // The file was opened since the watch began.
    bool opened() const
    {
        alignas(inotify_event) char events[4096];
        return ::read(m_fd, events, sizeof events) > 0;
    }

    bool ok = false;

private:
    int m_fd;
};
