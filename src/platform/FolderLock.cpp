/*
 * Takes an exclusive, non-blocking flock on a folder through a descriptor opened read-only as a
 * directory, and keeps that descriptor in m_descriptor until release() or the destructor closes
 * it. take() first lets go of any lock the object already holds, then opens, locks and checks by
 * device and inode that the locked folder is still the one at the path. Every outcome but Taken
 * closes the descriptor it opened.
 */
#include "platform/FolderLock.h"

#include "platform/NativeName.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FolderLock::~FolderLock()
{
    release();
}

FolderLock::Result FolderLock::take(const QString &folder)
{
    // The object holds at most one lock: taking again first closes the old descriptor instead of
    // leaking it.
    release();
    m_error.clear();
    const QByteArray path = NativeName::encode(folder);
    const int descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return Result::Removed;
        m_error = qt_error_string(errno);
        return Result::Failed;
    }
    if (m_openedHook)
        m_openedHook();
    int taken;
    // A signal that interrupts flock is no refusal, so the call is made again.
    do {
        taken = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (taken != 0 && errno == EINTR);
    if (taken != 0) {
        const int error = errno;
        ::close(descriptor);
        // With LOCK_NB, EWOULDBLOCK means another open of the folder holds the lock; no error
        // string is set for it.
        if (error == EWOULDBLOCK)
            return Result::HeldElsewhere;
        m_error = qt_error_string(error);
        return Result::Failed;
    }
    // The holder before may have removed the folder between our open and
    // our lock: a lock on a folder that is no longer at the path guards
    // nothing.
    struct stat locked;
    struct stat atPath;
    if (::fstat(descriptor, &locked) != 0) {
        m_error = qt_error_string(errno);
        ::close(descriptor);
        return Result::Failed;
    }
    if (::stat(path.constData(), &atPath) != 0) {
        const int error = errno;
        ::close(descriptor);
        // ENOTDIR: a part of the path is no longer a folder, which counts as the folder being
        // gone.
        if (error == ENOENT || error == ENOTDIR)
            return Result::Removed;
        m_error = qt_error_string(error);
        return Result::Failed;
    }
    if (atPath.st_dev != locked.st_dev || atPath.st_ino != locked.st_ino) {
        ::close(descriptor);
        return Result::Removed;
    }
    m_descriptor = descriptor;
    return Result::Taken;
}

void FolderLock::release()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor); // closing the last descriptor ends the lock
        m_descriptor = -1;
    }
}
