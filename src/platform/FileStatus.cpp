#include "platform/FileStatus.h"

#include "platform/NativeName.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileStatus {

namespace {

qint64 milliseconds(const statx_timestamp &stamp)
{
    return qint64(stamp.tv_sec) * 1000 + stamp.tv_nsec / 1000000;
}

} // namespace

Status of(const QString &path)
{
    Status status;
    struct statx info;
    if (::statx(AT_FDCWD, NativeName::encode(path).constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        // Only "no such file" says that nothing is there.
        if (errno != ENOENT && errno != ENOTDIR)
            status.kind = Kind::Unreadable;
        return status;
    }
    status.kind = S_ISREG(info.stx_mode) ? Kind::File : S_ISDIR(info.stx_mode) ? Kind::Folder : Kind::Other;
    status.size = qint64(info.stx_size);
    status.modifiedMs = milliseconds(info.stx_mtime);
    if (info.stx_mask & STATX_BTIME)
        status.bornMs = milliseconds(info.stx_btime);
    return status;
}

std::optional<Identity> identityOf(const QString &path)
{
    struct stat info;
    if (::stat(NativeName::encode(path).constData(), &info) != 0)
        return std::nullopt;
    return Identity{quint64(info.st_dev), quint64(info.st_ino)};
}

bool isLink(const QString &path)
{
    struct stat info;
    return ::lstat(NativeName::encode(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

QString finalTarget(const QString &path)
{
    char *resolved = ::realpath(NativeName::encode(path).constData(), nullptr);
    if (!resolved)
        return QString();
    const QString target = NativeName::decode(QByteArrayView(resolved));
    std::free(resolved);
    return target;
}

QString linkTarget(const QString &path)
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(NativeName::encode(path).constData(), target.data(), size_t(target.size()));
    if (length < 0)
        return QString();
    target.truncate(length);
    const QString named = NativeName::decode(target);
    if (named.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(named);
    return QDir::cleanPath(QFileInfo(path).absolutePath() + QLatin1Char('/') + named);
}

} // namespace FileStatus

