#include "platform/Paths.h"

#include "platform/FileStatus.h"
#include "platform/NativeName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Paths {

namespace {

QByteArray native(const QString &path)
{
    return NativeName::encode(path);
}

// The folder above, as text: the system resolves it, links and all, when it
// is used ("a/link/.." is the link target's parent, never "a").
QString parentOf(const QString &path)
{
    return FileStatus::folderOf(path);
}

// The path made absolute, not tidied as text: what the system names by it.
QString absoluteOf(const QString &path)
{
    QString absolute = FileStatus::absolutePathOf(path);
    while (absolute.size() > 1 && absolute.endsWith(QLatin1Char('/')))
        absolute.chop(1);
    return absolute;
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The cause an errno names for a failed write in a folder.
FolderCheck checkFromError(int error, const QString &folder)
{
    FolderCheck check;
    check.path = folder;
    check.detail = systemText(error);
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        check.problem = FolderProblem::DiskFull;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        check.problem = FolderProblem::ReadOnly;
        break;
    case ENOTDIR:
        check.problem = FolderProblem::NotAFolder;
        break;
    default:
        check.problem = FolderProblem::Other;
        break;
    }
    return check;
}

// The nearest path at or above this one that exists; empty when none does.
QString nearestExisting(QString path)
{
    struct stat info;
    while (::stat(native(path).constData(), &info) != 0) {
        const QString parent = parentOf(path);
        if (parent == path)
            return QString();
        path = parent;
    }
    return path;
}

// A path that does not lead to a folder: the file that stands in the way.
FolderCheck notAFolder(const QString &path)
{
    // The nearest existing path may be a file (in place of the folder or of
    // one above it), or a folder with a file as its child on the way.
    FolderCheck check;
    check.problem = FolderProblem::NotAFolder;
    check.path = path;
    for (QString at = path;; at = parentOf(at)) {
        struct stat info;
        if (::stat(native(at).constData(), &info) == 0 && !S_ISDIR(info.st_mode)) {
            check.path = at;
            break;
        }
        if (parentOf(at) == at)
            break;
    }
    return check;
}

} // namespace

QString applicationDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString dataFolder()
{
    const QString base = applicationDataFolder();
    return base.isEmpty() ? QString() : QDir(base).filePath(AppIdentifier);
}

QString databaseFile()
{
    const QString folder = dataFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(DatabaseFileName);
}

QString exportsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QString() : QDir(documents).filePath(AppIdentifier + QStringLiteral(".Exports"));
}

QString resourcesFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources"));
}

FolderCheck makePrivateFolder(const QString &folder)
{
    const QString path = absoluteOf(folder);
    struct stat info;
    if (::stat(native(path).constData(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            return notAFolder(path);
        if (::access(native(path).constData(), W_OK | X_OK) != 0)
            return checkFromError(errno, path);
        return FolderCheck{FolderProblem::None, path, QString(), false};
    }
    if (errno == ENOTDIR)
        return notAFolder(path);
    if (errno != ENOENT)
        return checkFromError(errno, path);

    // The missing folders on the way are made as usual, the program's own
    // folder for its owner alone (set again afterwards: the umask only narrows).
    QStringList missing;
    QString at = path;
    while (::stat(native(at).constData(), &info) != 0) {
        const int error = errno;
        if (error != ENOENT || parentOf(at) == at)
            return error == ENOTDIR ? notAFolder(at) : checkFromError(error, at);
        missing.prepend(at);
        at = parentOf(at);
    }
    if (!S_ISDIR(info.st_mode))
        return notAFolder(at);
    // A folder that another program made at the same moment is found, not made.
    bool made = false;
    for (const QString &step : std::as_const(missing)) {
        const mode_t mode = step == path ? S_IRWXU : S_IRWXU | S_IRWXG | S_IRWXO;
        if (::mkdir(native(step).constData(), mode) == 0) {
            made = step == path;
        } else if (!(errno == EEXIST && FileStatus::isFolder(step))) {
            const int error = errno;
            return error == ENOTDIR || error == EEXIST ? notAFolder(step) : checkFromError(error, parentOf(step));
        }
    }
    if (made && ::chmod(native(path).constData(), S_IRWXU) != 0)
        return checkFromError(errno, path);
    return FolderCheck{FolderProblem::None, path, QString(), made};
}

FolderCheck whyNotWritable(const QString &folder)
{
    const QString path = absoluteOf(folder);
    const QString existing = nearestExisting(path);
    if (existing.isEmpty())
        return FolderCheck{FolderProblem::Other, path, QString(), false};
    if (!FileStatus::isFolder(existing))
        return notAFolder(path);
    if (::access(native(existing).constData(), W_OK | X_OK) != 0)
        return checkFromError(errno, existing);
    struct statvfs disk;
    if (::statvfs(native(existing).constData(), &disk) == 0
        && (disk.f_bavail == 0 || (disk.f_files > 0 && disk.f_favail == 0)))
        return FolderCheck{FolderProblem::DiskFull, existing, systemText(ENOSPC), false};
    return FolderCheck{FolderProblem::None, existing, QString(), false};
}

bool keepToOwner(const QString &path)
{
    struct stat info;
    const QByteArray name = native(path);
    if (::stat(name.constData(), &info) != 0)
        return errno == ENOENT;
    const mode_t mode = info.st_mode & 07777;
    if ((mode & (S_IRWXG | S_IRWXO)) == 0)
        return true;
    return ::chmod(name.constData(), mode & ~mode_t(S_IRWXG | S_IRWXO)) == 0;
}

} // namespace Paths
