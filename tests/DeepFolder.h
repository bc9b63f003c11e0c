#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A folder whose path is as long as asked (near the system's limit on a
// path), made one step at a time relative to the folder above it, so that
// no call is given the whole path. Its path, or none when it could not be
// made. The folders are left in `base` (a QTemporaryDir removes them).
inline QString makeDeepFolder(const QString &base, int length)
{
    QByteArray path = QFile::encodeName(base);
    int here = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (here >= 0 && path.size() < length) {
        // Steps of up to 200 letters, the last one cut to reach the length
        // (and none leaves a single byte, which no name could take up).
        const qsizetype room = length - path.size() - 1;
        qsizetype step = std::min<qsizetype>(200, room);
        if (step == room - 1)
            --step;
        if (step < 1)
            break;
        const QByteArray name(step, char('a' + path.size() % 26));
        const int next = ::mkdirat(here, name.constData(), 0700) == 0
            ? ::openat(here, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
            : -1;
        ::close(here);
        here = next;
        path += '/' + name;
    }
    if (here < 0)
        return QString();
    ::close(here);
    return path.size() == length ? QFile::decodeName(path) : QString();
}
