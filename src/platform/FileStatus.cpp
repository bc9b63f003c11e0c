#include "platform/FileStatus.h"

#include "platform/NativeName.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

std::atomic<LookUpSeam> lookUpSeam{nullptr};

Birth birthOf(const struct ::statx &info)
{
    if (!(info.stx_mask & STATX_BTIME))
        return std::nullopt;
    return qint64(info.stx_btime.tv_sec) * 1000000000 + info.stx_btime.tv_nsec;
}

} // namespace

Instance instanceOf(const struct ::stat &info, Birth born)
{
    return {{quint64(info.st_dev), quint64(info.st_ino)}, born};
}

Birth bornOf(int descriptor)
{
    struct ::statx info;
    if (::statx(descriptor, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_BTIME, &info) != 0)
        return std::nullopt;
    return birthOf(info);
}

bool lookUp(int folder, const QByteArray &name, struct ::stat &found, bool followLink, Birth *born)
{
    // One look gives both what stat gives and the birth time.
    const int flags = (followLink ? 0 : AT_SYMLINK_NOFOLLOW) | AT_STATX_SYNC_AS_STAT;
    const unsigned int mask = STATX_BASIC_STATS | STATX_BTIME;
    struct ::statx info;
    const LookUpSeam seam = lookUpSeam.load();
    if ((seam ? seam(folder, name.constData(), flags, mask, &info)
              : ::statx(folder, name.constData(), flags, mask, &info))
        != 0)
        return false;
    found = {};
    found.st_dev = makedev(info.stx_dev_major, info.stx_dev_minor);
    found.st_ino = ino_t(info.stx_ino);
    found.st_mode = mode_t(info.stx_mode);
    found.st_nlink = nlink_t(info.stx_nlink);
    found.st_uid = uid_t(info.stx_uid);
    found.st_gid = gid_t(info.stx_gid);
    found.st_rdev = makedev(info.stx_rdev_major, info.stx_rdev_minor);
    found.st_size = off_t(info.stx_size);
    found.st_blksize = blksize_t(info.stx_blksize);
    found.st_blocks = blkcnt_t(info.stx_blocks);
    found.st_atim = {time_t(info.stx_atime.tv_sec), long(info.stx_atime.tv_nsec)};
    found.st_mtim = {time_t(info.stx_mtime.tv_sec), long(info.stx_mtime.tv_nsec)};
    found.st_ctim = {time_t(info.stx_ctime.tv_sec), long(info.stx_ctime.tv_nsec)};
    if (born)
        *born = birthOf(info);
    return true;
}

void setLookUpSeam(LookUpSeam seam)
{
    lookUpSeam.store(seam);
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

bool StoreFiles::holdsName(int folder, const QString &name) const
{
    struct stat held;
    if (m_stores.isEmpty() || ::fstat(folder, &held) != 0)
        return false;
    const Identity folderIdentity{quint64(held.st_dev), quint64(held.st_ino)};
    for (const QString &store : m_stores) {
        if (identityOf(folderOf(store)) != folderIdentity)
            continue;
        // The name itself, and the name with a companion's suffix taken off
        // (in any letter case: a folder may not tell "-JOURNAL" from
        // "-journal").
        QList<QStringView> stems{QStringView(name)};
        for (const QLatin1String suffix : CompanionSuffixes) {
            if (name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive))
                stems << QStringView(name).chopped(suffix.size());
        }
        const std::optional<Identity> storeFile = identityOf(store);
        for (const QStringView stem : std::as_const(stems)) {
            if (stem.compare(lastPartOf(store), Qt::CaseInsensitive) == 0)
                return true;
            // As the folder finds it: the stem leads to the store's file there.
            struct stat found;
            if (storeFile && lookUp(folder, NativeName::encode(stem.toString()), found, true)
                && Identity{quint64(found.st_dev), quint64(found.st_ino)} == *storeFile)
                return true;
        }
    }
    return false;
}

bool StoreFiles::holdsPath(const QString &path) const
{
    if (m_stores.isEmpty())
        return false;
    // The name in its folder, as that folder finds it: the file there (also
    // one the folder takes this name for), or the name of one not there yet.
    const int folder =
        ::open(NativeName::encode(folderOf(path)).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    const QString name = lastPartOf(path);
    struct stat found;
    const bool held = (lookUp(folder, NativeName::encode(name), found, true)
                       && holds({quint64(found.st_dev), quint64(found.st_ino)}))
        || holdsName(folder, name);
    ::close(folder);
    return held;
}

void keepOpen(int descriptor)
{
    // Never destroyed: a pool thread may keep one while exit() destroys the
    // static objects (ExitHook).
    static std::mutex mutex;
    static auto *kept = new std::vector<int>;
    const std::lock_guard lock(mutex);
    kept->push_back(descriptor);
}

} // namespace FileStatus

