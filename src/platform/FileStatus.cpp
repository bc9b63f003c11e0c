#include "platform/FileStatus.h"

#include "platform/NativeName.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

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

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString lastPartOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString slashesMerged(const QString &path)
{
    QString merged;
    merged.reserve(path.size());
    for (const QChar c : path) {
        if (c != QLatin1Char('/') || !merged.endsWith(QLatin1Char('/')))
            merged += c;
    }
    return merged;
}

QString absolutePathOf(const QString &path)
{
    if (path.startsWith(QLatin1Char('/')))
        return path;
    char *current = ::getcwd(nullptr, 0);
    if (!current)
        return path;
    const QString folder = NativeName::decode(QByteArrayView(current));
    std::free(current);
    return folder.endsWith(QLatin1Char('/')) ? folder + path : folder + QLatin1Char('/') + path;
}

namespace {

// The files SQLite keeps beside a store, after its name: plain text that
// any thread may read, at any time.
constexpr QLatin1String CompanionSuffixes[] = {QLatin1String("-journal"), QLatin1String("-wal"),
                                               QLatin1String("-shm")};

} // namespace

StoreFiles::StoreFiles(const QStringList &stores)
{
    const auto add = [this](const QString &store) {
        if (store.isEmpty() || m_stores.contains(store))
            return false;
        m_stores << store;
        return true;
    };
    for (const QString &store : stores) {
        // SQLite follows a linked store and keeps its companions beside the
        // target: they are named after it too, as well as after the link.
        if (add(store) && isLink(store))
            add(finalTarget(store));
    }
}

bool StoreFiles::holds(const Identity &file) const
{
    for (const QString &store : m_stores) {
        const std::optional<Identity> storeFile = identityOf(store);
        if (storeFile == file)
            return true;
        // The files beside the store lie on its file system.
        if (storeFile && storeFile->device != file.device)
            continue;
        for (const QLatin1String suffix : CompanionSuffixes) {
            if (identityOf(store + suffix) == file)
                return true;
        }
    }
    return false;
}

bool StoreFiles::holdsName(const Identity &folder, const QString &name) const
{
    for (const QString &store : m_stores) {
        // In any letter case: a folder may not tell "-JOURNAL" from "-journal".
        const QString storeName = lastPartOf(store);
        if (!name.startsWith(storeName, Qt::CaseInsensitive) || identityOf(folderOf(store)) != folder)
            continue;
        const QStringView rest = QStringView(name).mid(storeName.size());
        if (rest.isEmpty())
            return true;
        for (const QLatin1String suffix : CompanionSuffixes) {
            if (rest.compare(suffix, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

bool StoreFiles::holdsPath(const QString &path) const
{
    if (m_stores.isEmpty())
        return false;
    if (const std::optional<Identity> file = identityOf(path); file && holds(*file))
        return true;
    // Where nothing is (or a link that leads nowhere): the name in its folder.
    const std::optional<Identity> folder = identityOf(folderOf(path));
    return folder && holdsName(*folder, lastPartOf(path));
}

void keepOpen(int descriptor)
{
    static std::mutex mutex;
    static std::vector<int> kept;
    const std::lock_guard lock(mutex);
    kept.push_back(descriptor);
}

} // namespace FileStatus

