#include "platform/FolderLock.h"

#include "platform/NativeName.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FolderLock::~FolderLock()
{
    release();
}

FolderLock::Result FolderLock::take(const QString &folder)
{
    release();
    m_error.clear();
    const int descriptor = ::open(NativeName::encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        m_error = qt_error_string(errno);
        return Result::Failed;
    }
    int taken;
    do {
        taken = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (taken != 0 && errno == EINTR);
    if (taken != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK)
            return Result::HeldElsewhere;
        m_error = qt_error_string(error);
        return Result::Failed;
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
