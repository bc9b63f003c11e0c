#include "platform/ReplacingFile.h"

#include "platform/NativeName.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The objects a pool thread may use here are never destroyed: until the end
// has waited for it (ExitHook), it may still run while exit() destroys the
// static objects.
const QRegularExpression &temporaryPattern()
{
    static const auto *pattern = new QRegularExpression(QStringLiteral("^\\.tavrel-(\\d+)-[A-Za-z0-9]{8}\\.part$"));
    return *pattern;
}

QByteArray temporaryName(qint64 pid, const QByteArray &letters)
{
    return ".tavrel-" + QByteArray::number(pid) + '-' + letters + ".part";
}

// A provisional temporary's name: small letters only, so that its capitals
// name another file wherever letter case counts.
QByteArray newTemporaryName()
{
    QByteArray letters(8, 'a');
    for (char &c : letters)
        c = char('a' + QRandomGenerator::system()->bounded(26));
    return temporaryName(qint64(::getpid()), letters);
}

quint64 mixed(quint64 x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// What a temporary's name tells of its file: its number and, where the file
// system keeps one, its birth time (a number freed and given to a new file
// comes with another).
struct Marked
{
    quint64 inode = 0;
    qint64 bornSeconds = 0;
    quint32 bornNanoseconds = 0;
};

bool markedOf(int folder, const char *name, int flags, Marked &marked)
{
    struct statx info;
    if (::statx(folder, name, flags | AT_STATX_SYNC_AS_STAT, STATX_INO | STATX_BTIME, &info) != 0)
        return false;
    marked.inode = info.stx_ino;
    if (info.stx_mask & STATX_BTIME) {
        marked.bornSeconds = info.stx_btime.tv_sec;
        marked.bornNanoseconds = info.stx_btime.tv_nsec;
    }
    return true;
}

// The name of a temporary of that process holding that file: 8 small
// letters made of the file's mark (the attempt-th of the names it may
// take, where another file has the first).
QByteArray markedName(qint64 pid, const Marked &file, int attempt)
{
    quint64 x = mixed(quint64(attempt) ^ 0x746176726c746d70ULL);
    x = mixed(x ^ quint64(pid));
    x = mixed(x ^ file.inode);
    x = mixed(x ^ quint64(file.bornSeconds));
    x = mixed(x ^ file.bornNanoseconds);
    QByteArray letters(8, 'a');
    for (char &c : letters) {
        c = char('a' + x % 26);
        x /= 26;
    }
    return temporaryName(pid, letters);
}

constexpr int MarkedNameAttempts = 16;

// The name is one that its process gave the file under it.
bool carriesItsMark(int folder, const QByteArray &name, qint64 pid)
{
    Marked file;
    if (!markedOf(folder, name.constData(), AT_SYMLINK_NOFOLLOW, file))
        return false;
    for (int attempt = 0; attempt < MarkedNameAttempts; ++attempt) {
        if (markedName(pid, file, attempt) == name)
            return true;
    }
    return false;
}

std::atomic<bool> renameFlagsRefused{false};
std::atomic<bool> unnamedFilesRefused{false};
std::atomic<int> leftNameRemovalRefused{0};

// renameat2 within one folder, as a file system without that flag answers
// while the test seam says so.
int renameWithFlag(int folder, const char *from, const char *to, unsigned flag)
{
    if (renameFlagsRefused.load()) {
        errno = EINVAL;
        return -1;
    }
    return ::renameat2(folder, from, folder, to, flag);
}

// A file system that has no renameat2 with that flag (some network and
// FUSE file systems).
bool renameFlagUnknown(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

bool sameFile(const struct stat &one, const struct stat &other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Removes a name that a rename left to a file (the old name of a file
// linked under a new one, what an exchange took from the file's name), as a
// file system that refuses it does while the test seam says so.
int removeLeftName(int folder, const char *name)
{
    if (const int refused = leftNameRemovalRefused.load()) {
        errno = refused;
        return -1;
    }
    return ::unlinkat(folder, name, 0);
}

// Gives the file at `from` the name `to` in the folder, never over another
// file: renamed where the file system can rename so, else linked under the
// new name and the old name removed (while it still is that file). -1 with
// errno (EEXIST where the name is taken) when neither can be done; so also
// when the old name cannot be removed, and the new one goes again (where
// the file keeps another name): the file is left under its old name alone.
int renameNoReplace(int folder, const char *from, const char *to)
{
    if (renameWithFlag(folder, from, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (!renameFlagUnknown(errno))
        return -1;
    struct stat file;
    if (::fstatat(folder, from, &file, AT_SYMLINK_NOFOLLOW) != 0 || ::linkat(folder, from, folder, to, 0) != 0)
        return -1;
    struct stat linked;
    if (::fstatat(folder, to, &linked, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!sameFile(linked, file)) {
            // Another file took the new name at once: the link is not there to undo.
            errno = EEXIST;
            return -1;
        }
        struct stat left;
        if (::fstatat(folder, from, &left, AT_SYMLINK_NOFOLLOW) != 0) {
            // The old name went meanwhile: the file has the new one alone.
            if (errno == ENOENT)
                return 0;
        } else if (!sameFile(left, file) || removeLeftName(folder, from) == 0) {
            return 0; // another file under the old name is not this one's to remove
        }
    }
    // The new name could not be looked at, or the old one not removed.
    const int failure = errno;
    if (::fstatat(folder, to, &linked, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(linked, file) && linked.st_nlink > 1)
        ::unlinkat(folder, to, 0);
    errno = failure;
    return -1;
}

// Where the file system makes no file without a name (O_TMPFILE): made
// under a provisional name, then given its marked one before any byte is
// written. A kill between the two leaves that empty file, which no clean-up
// removes; so does a file system that can give no new name without risking
// to replace a file, or where the provisional name cannot be removed once
// the file is linked under its marked one: the temporary keeps its
// provisional name, and that alone.
int makeNamedTemporaryIn(int folder, QByteArray &name)
{
    QByteArray provisional;
    int descriptor = -1;
    for (int attempt = 0; attempt < 16; ++attempt) {
        provisional = newTemporaryName();
        descriptor =
            ::openat(folder, provisional.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (descriptor >= 0 || errno != EEXIST)
            break;
    }
    if (descriptor < 0)
        return -1;
    name = provisional;
    Marked file;
    if (!markedOf(descriptor, "", AT_EMPTY_PATH, file))
        return descriptor;
    for (int attempt = 0; attempt < MarkedNameAttempts; ++attempt) {
        const QByteArray marked = markedName(qint64(::getpid()), file, attempt);
        if (renameNoReplace(folder, provisional.constData(), marked.constData()) == 0) {
            name = marked;
            return descriptor;
        }
        if (errno != EEXIST)
            break;
    }
    return descriptor;
}

// A handle of the folder, for the calls relative to it; -1 with errno. A
// folder the user may write into but not read gives a handle for those calls
// alone (O_PATH), which cannot be synced.
int openFolderHandle(const QString &folder)
{
    const QByteArray path = NativeName::encode(folder);
    const int handle = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0 && errno == EACCES)
        return ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return handle;
}

bool canBeSynced(int handle)
{
    const int flags = ::fcntl(handle, F_GETFL);
    return flags >= 0 && (flags & O_PATH) == 0;
}

// Closes a handle when it goes.
class HeldHandle
{
public:
    explicit HeldHandle(int handle) : m_handle(handle) {}
    ~HeldHandle()
    {
        if (m_handle >= 0)
            ::close(m_handle);
    }
    HeldHandle(const HeldHandle &) = delete;
    HeldHandle &operator=(const HeldHandle &) = delete;
    int get() const { return m_handle; }

private:
    int m_handle;
};

// Makes a new temporary in the folder, 0600, under the name its file
// marks: made without a name, and linked under that name once its number
// is known. Its descriptor, or -1 with errno.
int makeTemporaryIn(int folder, QByteArray &name)
{
    if (unnamedFilesRefused.load())
        return makeNamedTemporaryIn(folder, name);
    const int descriptor = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        return makeNamedTemporaryIn(folder, name);
    Marked file;
    if (markedOf(descriptor, "", AT_EMPTY_PATH, file)) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(descriptor);
        for (int attempt = 0; attempt < MarkedNameAttempts; ++attempt) {
            name = markedName(qint64(::getpid()), file, attempt);
            int linked = ::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW);
            if (linked != 0 && errno != EEXIST)
                linked = ::linkat(descriptor, "", folder, name.constData(), AT_EMPTY_PATH);
            if (linked == 0)
                return descriptor;
            if (errno != EEXIST)
                break;
        }
    }
    const int failure = errno;
    ::close(descriptor);
    if (failure == EEXIST) {
        errno = failure;
        return -1;
    }
    // Not linked (no /proc, no right to link by the handle): made with a name.
    return makeNamedTemporaryIn(folder, name);
}

// The process's umask, read without changing it (umask() would, for every
// thread at once).
mode_t processUmask()
{
    static const mode_t mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("Umask:")) {
                    bool ok = false;
                    const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                    if (ok)
                        return mode_t(value & 0777);
                }
            }
        }
        return mode_t(022);
    }();
    return mask;
}

// Gives the file the owner and group of the one it replaces, as far as the
// system lets this process: only root gives a file away, and a user may give
// it a group of theirs; a refusal leaves the file ours. Before its mode is
// set, since a change of owner clears the set-user-ID and set-group-ID bits.
void giveOwnerOf(int file, const struct stat &replaced)
{
    struct stat made;
    if (::fstat(file, &made) != 0 || (made.st_uid == replaced.st_uid && made.st_gid == replaced.st_gid))
        return;
    if (::fchown(file, replaced.st_uid, replaced.st_gid) != 0 && made.st_gid != replaced.st_gid)
        (void)::fchown(file, uid_t(-1), replaced.st_gid);
}

std::atomic<void (*)(ReplacingFile::PlacingStep)> placingSeam{nullptr};

void reachPlacingStep(ReplacingFile::PlacingStep step)
{
    if (void (*seam)(ReplacingFile::PlacingStep) = placingSeam.load())
        seam(step);
}

} // namespace

// The handle of a folder that temporaries were made in, shared by every
// temporary made there while one of them lives. It is looked up by the
// folder's identity, not its path: a new folder at the path of a moved one
// gets a handle of its own. A temporary is placed and removed through it,
// so that one whose folder was moved or removed is still found.
class ReplacingFile::HeldFolder
{
public:
    HeldFolder(int handle, dev_t device, ino_t inode) : m_handle(handle), m_device(device), m_inode(inode) {}
    ~HeldFolder()
    {
        ::close(m_handle);
        const std::lock_guard lock(registryMutex());
        auto known = registry().find({m_device, m_inode});
        if (known != registry().end() && known->second.expired())
            registry().erase(known);
    }
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;

    // The held folder of the handle's folder, made of the handle (taken
    // over) when none is held; else the handle is closed. Null, with errno,
    // when the handle cannot be looked at.
    static std::shared_ptr<HeldFolder> of(int handle)
    {
        struct stat info;
        if (::fstat(handle, &info) != 0) {
            const int failure = errno;
            ::close(handle);
            errno = failure;
            return nullptr;
        }
        const std::lock_guard lock(registryMutex());
        std::weak_ptr<HeldFolder> &known = registry()[{info.st_dev, info.st_ino}];
        if (std::shared_ptr<HeldFolder> held = known.lock()) {
            ::close(handle);
            return held;
        }
        auto held = std::make_shared<HeldFolder>(handle, info.st_dev, info.st_ino);
        known = held;
        return held;
    }

    int handle() const { return m_handle; }
    FileStatus::Identity identity() const { return {quint64(m_device), quint64(m_inode)}; }

    // Whether this folder is still the one at the path; false with errno
    // when it is not (ENOENT when another folder took its path).
    bool isAt(const QString &path) const
    {
        struct stat info;
        if (::stat(NativeName::encode(path).constData(), &info) != 0)
            return false;
        if (info.st_dev != m_device || info.st_ino != m_inode) {
            errno = ENOENT;
            return false;
        }
        return true;
    }

private:
    static std::mutex &registryMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<HeldFolder>> &registry()
    {
        static auto *folders = new std::map<std::pair<dev_t, ino_t>, std::weak_ptr<HeldFolder>>;
        return *folders;
    }

    const int m_handle;
    const dev_t m_device;
    const ino_t m_inode;
};

// A handle on a file system for syncfs, shared by the temporaries made there
// since it was opened. Since Linux 5.8, syncfs on a handle fails when the
// writing back of any file of its file system failed since the handle was
// opened or last synced; a handle opened after such a failure was told
// elsewhere would never hear of it. So the handle is opened before any
// temporary it answers for is written (a handle of its own, never a held
// folder's, which may be older), and a failure it reports stays with it:
// every temporary that shares it fails from then on, and the next temporary
// made on that file system gets a new one. One handle serves any number of
// waiting temporaries, which hold none of their own.
class ReplacingFile::Anchor
{
public:
    Anchor(int handle, dev_t device) : m_handle(handle), m_device(device) {}
    ~Anchor() { ::close(m_handle); }
    Anchor(const Anchor &) = delete;
    Anchor &operator=(const Anchor &) = delete;

    // The anchor of the file system, made when it has none: a new handle of
    // the folder (or, where that cannot be synced, a second handle of the
    // temporary). Null, with errno, when no handle can be had.
    static std::shared_ptr<Anchor> of(dev_t device, int folderHandle, int temporary)
    {
        const std::lock_guard lock(registryMutex());
        std::weak_ptr<Anchor> &known = registry()[device];
        std::shared_ptr<Anchor> anchor = known.lock();
        if (anchor)
            return anchor;
        int handle = ::openat(folderHandle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (handle < 0)
            handle = ::fcntl(temporary, F_DUPFD_CLOEXEC, 0);
        if (handle < 0)
            return nullptr;
        anchor = std::make_shared<Anchor>(handle, device);
        known = anchor;
        return anchor;
    }

    // How many syncs have begun: a write that ended before the count was
    // read is covered by any sync begun after.
    quint64 syncsBegun() const { return m_begun.load(); }

    // Syncs the file system unless a sync begun after the write ended did
    // already; 0, or the errno of the failure.
    int syncAfter(quint64 writtenBefore)
    {
        const std::lock_guard lock(m_mutex);
        if (m_failure != 0)
            return m_failure;
        if (m_lastGood > writtenBefore)
            return 0;
        const quint64 begun = ++m_begun;
        if (::syncfs(m_handle) != 0) {
            m_failure = errno != 0 ? errno : EIO;
            retire();
            return m_failure;
        }
        m_lastGood = begun;
        return 0;
    }

private:
    static std::mutex &registryMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::map<dev_t, std::weak_ptr<Anchor>> &registry()
    {
        static auto *anchors = new std::map<dev_t, std::weak_ptr<Anchor>>;
        return *anchors;
    }
    // A failed anchor is handed out no more.
    void retire()
    {
        const std::lock_guard lock(registryMutex());
        auto known = registry().find(m_device);
        if (known != registry().end() && (known->second.expired() || known->second.lock().get() == this))
            registry().erase(known);
    }

    const int m_handle;
    const dev_t m_device;
    std::mutex m_mutex;
    std::atomic<quint64> m_begun{0};
    quint64 m_lastGood = 0; // the number of the last sync that worked
    int m_failure = 0;
};

ReplacingFile::ReplacingFile(QString file, FileStatus::StoreFiles refused)
    : m_file(std::move(file))
    , m_refused(std::move(refused))
    , m_folder(FileStatus::folderOf(m_file))
    , m_name(NativeName::encode(FileStatus::lastPartOf(m_file)))
{
}

ReplacingFile::~ReplacingFile()
{
    cancel();
}

bool ReplacingFile::open()
{
    cancel();
    m_error.clear();
    m_refusal = Refusal::None;
    m_sameFileAs.clear();
    m_keptAs.clear();
    reachPlacingStep(PlacingStep::Opening);
    const int opened = openFolderHandle(m_folder);
    std::shared_ptr<HeldFolder> folder = opened < 0 ? nullptr : HeldFolder::of(opened);
    QByteArray name;
    const int descriptor = folder ? makeTemporaryIn(folder->handle(), name) : -1;
    struct stat made;
    if (descriptor < 0 || ::fstat(descriptor, &made) != 0) {
        m_error = qt_error_string(errno);
        if (descriptor >= 0) {
            ::close(descriptor);
            ::unlinkat(folder->handle(), name.constData(), 0);
        }
        return false;
    }
    m_heldFolder = std::move(folder);
    m_descriptor = descriptor;
    m_temporaryName = name;
    m_temporary =
        (m_folder.endsWith(QLatin1Char('/')) ? m_folder : m_folder + QLatin1Char('/')) + NativeName::decode(name);
    m_device = made.st_dev;
    m_inode = made.st_ino;
    m_born = FileStatus::bornOf(descriptor);
    // The anchor is opened before any byte is written.
    m_anchor = Anchor::of(made.st_dev, m_heldFolder->handle(), descriptor);
    if (!m_anchor) {
        m_error = qt_error_string(errno);
        cancel();
        return false;
    }
    return true;
}

qint64 ReplacingFile::write(const char *data, qint64 size)
{
    if (m_descriptor < 0) {
        m_error = QStringLiteral("The file is not open.");
        return -1;
    }
    qint64 written = 0;
    while (written < size) {
        const ssize_t taken = ::write(m_descriptor, data + written, size_t(std::min<qint64>(size - written, 1 << 30)));
        if (taken < 0) {
            if (errno == EINTR)
                continue;
            m_error = qt_error_string(errno);
            break;
        }
        if (taken == 0)
            break;
        written += taken;
    }
    return written;
}

bool ReplacingFile::finishWriting()
{
    if (m_temporaryName.isEmpty()) {
        m_error = QStringLiteral("The file is not open.");
        return false;
    }
    if (m_descriptor < 0)
        return true;
    m_writtenBefore = m_anchor->syncsBegun();
    // A close that fails tells of a write that failed (some file systems
    // write back only then); EINTR leaves the handle closed all the same.
    const int closed = ::close(std::exchange(m_descriptor, -1));
    if (closed != 0 && errno != EINTR) {
        m_error = qt_error_string(errno);
        cancel();
        return false;
    }
    return true;
}

bool ReplacingFile::commit()
{
    return placeWith(true, true);
}

bool ReplacingFile::syncFileSystem()
{
    if (m_temporaryName.isEmpty()) {
        m_error = QStringLiteral("The file is not open.");
        return false;
    }
    // A temporary still open is written as far as its owner means to.
    if (m_descriptor >= 0)
        m_writtenBefore = m_anchor->syncsBegun();
    const int failure = m_anchor->syncAfter(m_writtenBefore);
    if (failure != 0) {
        m_error = qt_error_string(failure);
        cancel();
        return false;
    }
    return true;
}

bool ReplacingFile::place()
{
    return placeWith(false, false);
}

bool ReplacingFile::syncPlacedNames()
{
    if (!m_anchor || !m_temporaryName.isEmpty()) {
        m_error = QStringLiteral("The file is not placed.");
        return false;
    }
    const int failure = m_anchor->syncAfter(std::numeric_limits<quint64>::max());
    if (failure != 0) {
        m_error = qt_error_string(failure);
        return false;
    }
    return true;
}

bool ReplacingFile::placeWith(bool syncData, bool syncName)
{
    if (m_temporaryName.isEmpty()) {
        m_error = QStringLiteral("The file is not open.");
        return false;
    }
    // Its file is at the path only while the folder there is the one the
    // temporary was made in: one moved or removed meanwhile is not written.
    if (!m_heldFolder->isAt(m_folder)) {
        m_error = qt_error_string(errno);
        cancel();
        return false;
    }
    const int folder = m_heldFolder->handle();
    // The temporary's handle: its own while it is written, else opened again
    // and checked to be the file this instance made.
    int file = m_descriptor;
    if (file < 0) {
        // Looked at through a handle that opens nothing (O_PATH): whatever
        // another program put under the temporary's name, a FIFO or the card
        // store, is neither waited on nor closed as an open file (closing a
        // descriptor of the store would end the process's locks on it). Only
        // the file this instance made is opened, through that very handle.
        const HeldHandle look(::openat(folder, m_temporaryName.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat found;
        const bool same = look.get() >= 0 && ::fstat(look.get(), &found) == 0 && found.st_dev == m_device
            && found.st_ino == m_inode;
        const int again = same ? ::open(QByteArray("/proc/self/fd/" + QByteArray::number(look.get())).constData(),
                                        O_RDONLY | O_CLOEXEC)
                               : -1;
        if (again < 0) {
            // Another file under the temporary's name is not this one's to
            // remove (cancel() leaves it).
            m_error = look.get() < 0 || same ? qt_error_string(errno)
                                              : QStringLiteral("Its temporary file was replaced.");
            cancel();
            return false;
        }
        file = again;
    }
    const HeldHandle reopenedHandle(file == m_descriptor ? -1 : file);
    if (syncData && ::fsync(file) != 0) {
        m_error = qt_error_string(errno);
        cancel();
        return false;
    }
    // The owner, group and permissions of the file replaced, or the umask's
    // permissions for a new one, given before the rename: whatever is at the
    // file's name has its own (a kill right after the rename leaves no file
    // with the temporary's 0600). A file of ours whose mode cannot be set
    // keeps 0600, which is narrower.
    mode_t mode = 0666 & ~processUmask();
    struct stat existing;
    if (FileStatus::lookUp(folder, m_name, existing, false) && S_ISREG(existing.st_mode)) {
        mode = existing.st_mode & 07777;
        giveOwnerOf(file, existing);
    }
    if (mode != (S_IRUSR | S_IWUSR))
        ::fchmod(file, mode);
    reachPlacingStep(PlacingStep::Renaming);
    if (!takeName(folder)) {
        switch (m_refusal) {
        case Refusal::StoreFile: m_error = QStringLiteral("It is one of the card store's files."); break;
        case Refusal::NotRegularFile: m_error = QStringLiteral("It is not a regular file."); break;
        case Refusal::Link: m_error = QStringLiteral("It is a link."); break;
        case Refusal::Folder: m_error = QStringLiteral("It is a folder."); break;
        case Refusal::SameFile: m_error = QStringLiteral("Another file of this run was placed there."); break;
        case Refusal::None: break;
        }
        cancel();
        return false;
    }
    if (m_placed)
        m_placed->add({{quint64(m_device), quint64(m_inode)}, m_born}, m_folder, m_heldFolder->identity(), m_name,
                      m_placedBy);
    reachPlacingStep(PlacingStep::Renamed);
    m_temporaryName.clear();
    m_temporary.clear();
    if (m_descriptor >= 0)
        ::close(std::exchange(m_descriptor, -1));
    // The anchor stays for syncPlacedNames(); the folder is held no longer
    // (its handle only until its sync below).
    const std::shared_ptr<HeldFolder> placedIn = std::exchange(m_heldFolder, nullptr);
    if (syncName) {
        if (!canBeSynced(folder))
            return syncPlacedNames();
        if (::fsync(folder) != 0) {
            m_error = qt_error_string(errno);
            return false;
        }
    }
    return true;
}

bool ReplacingFile::takeName(int folder)
{
    const char *temporary = m_temporaryName.constData();
    const char *name = m_name.constData();
    // Looked at again only when something came to the name, or went from
    // it, between the look and the rename.
    for (int look = 0; look < 8; ++look) {
        struct stat there;
        FileStatus::Birth thereBorn;
        m_refusal = refusalAt(folder, there, thereBorn);
        if (m_refusal != Refusal::None || !m_error.isEmpty())
            return false;
        if (there.st_mode == 0) {
            // Nothing there: the rename makes the name, and replaces nothing
            // that came meanwhile.
            if (renameWithFlag(folder, temporary, name, RENAME_NOREPLACE) == 0)
                return true;
            if (errno == EEXIST)
                continue;
        } else {
            reachPlacingStep(PlacingStep::Exchanging);
            if (renameWithFlag(folder, temporary, name, RENAME_EXCHANGE) == 0) {
                const Exchanged exchanged = afterExchange(folder, there, thereBorn);
                if (exchanged == Exchanged::LookAgain)
                    continue;
                return exchanged == Exchanged::Placed;
            }
            if (errno == ENOENT)
                continue; // it went
        }
        if (!renameFlagUnknown(errno)) {
            m_error = qt_error_string(errno);
            return false;
        }
        // Where the file system has neither rename, the plain one, right
        // after the look.
        if (::renameat(folder, temporary, folder, name) == 0) {
            if (S_ISREG(there.st_mode))
                noteRemoved(there);
            return true;
        }
        m_error = qt_error_string(errno);
        return false;
    }
    m_error = QStringLiteral("Something else came to that name each time it was looked at.");
    return false;
}

ReplacingFile::Exchanged ReplacingFile::afterExchange(int folder, const struct stat &there,
                                                      const FileStatus::Birth &thereBorn)
{
    // What had the name now has the temporary's, and is looked at once more.
    // Only the file the look passed is removed; anything else is put back
    // where it was, and so is that file where it cannot be removed.
    const char *temporary = m_temporaryName.constData();
    struct stat displaced;
    FileStatus::Birth displacedBorn;
    if (!FileStatus::lookUp(folder, m_temporaryName, displaced, false, &displacedBorn))
        return Exchanged::Placed; // gone already: nothing to remove
    int notRemoved = 0;
    if (S_ISREG(displaced.st_mode)
        && FileStatus::instanceOf(displaced, displacedBorn).mayBe(FileStatus::instanceOf(there, thereBorn))) {
        if (removeLeftName(folder, temporary) == 0) {
            noteRemoved(displaced);
            return Exchanged::Placed;
        }
        notRemoved = errno;
    }
    reachPlacingStep(PlacingStep::ExchangingBack);
    if (renameWithFlag(folder, temporary, m_name.constData(), RENAME_EXCHANGE) != 0) {
        // Left under the temporary's name, or a name beside the file;
        // neither is ever removed as ours. The write's file may have the
        // name still (the names were left as the exchange made them), which
        // is told.
        const bool atTheName = holdsOwnFile(folder, m_name);
        const QString keptAt = keepFound(folder);
        m_error = notRemoved != 0
            ? QStringLiteral("The file it replaced could not be removed (%1), nor put back: it is at %2")
                  .arg(qt_error_string(notRemoved), keptAt)
            : QStringLiteral("Something else came to that name while it was replaced, and could not "
                             "be put back: it is at %1")
                  .arg(keptAt);
        m_error += atTheName ? QStringLiteral(", and the new file at %1.").arg(m_file) : QStringLiteral(".");
        return Exchanged::Failed;
    }
    // Put back only if the temporary's name holds this write's file again:
    // another program may have moved the names meanwhile, and what it left
    // there (the user's own file, it may be) is kept, never removed.
    if (!holdsOwnFile(folder, m_temporaryName)) {
        m_keptAs = keepFound(folder);
        m_refusal = refusalOf(folder, displaced, displacedBorn);
        if (m_refusal == Refusal::None && m_error.isEmpty())
            m_error = QStringLiteral("Its temporary file was replaced.");
        return Exchanged::Failed;
    }
    if (notRemoved != 0) {
        m_error = qt_error_string(notRemoved);
        return Exchanged::Failed;
    }
    m_refusal = refusalOf(folder, displaced, displacedBorn);
    if (m_refusal != Refusal::None || !m_error.isEmpty())
        return Exchanged::Failed;
    return Exchanged::LookAgain; // another regular file: looked at as any other
}

void ReplacingFile::noteRemoved(const struct stat &file)
{
    if (m_placed && file.st_nlink <= 1)
        m_placed->addFreed({quint64(file.st_dev), quint64(file.st_ino)});
}

ReplacingFile::Refusal ReplacingFile::refusalAt(int folder, struct stat &there, FileStatus::Birth &born)
{
    m_error.clear();
    there = {};
    born.reset();
    // A name the folder takes for one of the store's, whether its file is
    // there or not (a journal has none between two writes).
    if (!m_refused.isEmpty() && m_refused.holdsName(folder, FileStatus::lastPartOf(m_file)))
        return Refusal::StoreFile;
    if (!FileStatus::lookUp(folder, m_name, there, false, &born)) {
        if (errno != ENOENT)
            m_error = qt_error_string(errno);
        there = {};
        return Refusal::None;
    }
    return refusalOf(folder, there, born);
}

ReplacingFile::Refusal ReplacingFile::refusalOf(int folder, const struct stat &file, const FileStatus::Birth &born)
{
    if (S_ISLNK(file.st_mode)) {
        // What it leads to, looked at without opening it (a FIFO would hold
        // the open), for the words that tell it.
        struct stat target;
        m_linkLeadsTo = !FileStatus::lookUp(folder, m_name, target, true) ? FileStatus::Kind::Missing
            : S_ISREG(target.st_mode)                                     ? FileStatus::Kind::File
            : S_ISDIR(target.st_mode)                                     ? FileStatus::Kind::Folder
                                                                          : FileStatus::Kind::Other;
        return Refusal::Link;
    }
    const FileStatus::Identity identity{quint64(file.st_dev), quint64(file.st_ino)};
    if (m_refused.holds(identity))
        return Refusal::StoreFile;
    if (S_ISDIR(file.st_mode))
        return Refusal::Folder;
    if (!S_ISREG(file.st_mode))
        return Refusal::NotRegularFile;
    if (m_placed) {
        if (std::optional<QString> by = m_placed->placedBy(FileStatus::instanceOf(file, born), folder)) {
            m_sameFileAs = *by;
            return Refusal::SameFile;
        }
    }
    return Refusal::None;
}

void ReplacingFile::cancel()
{
    if (m_descriptor >= 0)
        ::close(std::exchange(m_descriptor, -1));
    removeTemporary();
    m_temporaryName.clear();
    m_temporary.clear();
    m_anchor.reset();
    m_heldFolder.reset();
}

void ReplacingFile::removeTemporary()
{
    // Through the folder it was made in, wherever that folder is now, and
    // only the file made: whatever else was put under its name stays.
    struct stat found;
    if (!m_temporaryName.isEmpty() && m_heldFolder
        && ::fstatat(m_heldFolder->handle(), m_temporaryName.constData(), &found, AT_SYMLINK_NOFOLLOW) == 0
        && found.st_dev == m_device && found.st_ino == m_inode)
        ::unlinkat(m_heldFolder->handle(), m_temporaryName.constData(), 0);
}

bool ReplacingFile::holdsOwnFile(int folder, const QByteArray &name) const
{
    struct stat found;
    return ::fstatat(folder, name.constData(), &found, AT_SYMLINK_NOFOLLOW) == 0
        && found.st_dev == m_device && found.st_ino == m_inode;
}

namespace {

// A name beside the file for what was found under its temporary's name:
// "notes (kept).txt", "notes (kept 2).txt", and so on; its bytes otherwise
// the file's own.
QByteArray keptName(const QByteArray &name, int number)
{
    const QByteArray mark = number == 1 ? QByteArray(" (kept)") : " (kept " + QByteArray::number(number) + ')';
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0)
        return name + mark;
    return name.left(dot) + mark + name.mid(dot);
}

} // namespace

QString ReplacingFile::keepFound(int folder)
{
    QString keptAt = m_temporary;
    for (int number = 1; number <= 100; ++number) {
        const QByteArray kept = keptName(m_name, number);
        if (renameNoReplace(folder, m_temporaryName.constData(), kept.constData()) == 0) {
            keptAt = (m_folder.endsWith(QLatin1Char('/')) ? m_folder : m_folder + QLatin1Char('/'))
                + NativeName::decode(kept);
            break;
        }
        // A name too long, or a file system that can give none without
        // risking to replace a file: kept under the temporary's name, which
        // no clean-up removes now that it does not tell the file under it.
        if (errno != EEXIST)
            break;
    }
    m_temporaryName.clear();
    m_temporary.clear();
    return keptAt;
}

std::optional<QString> ReplacingFile::PlacedFiles::placedBy(const FileStatus::Instance &file, int folder) const
{
    std::vector<Name> names;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_placed.find({file.identity.device, file.identity.inode});
        if (found == m_placed.end())
            return std::nullopt;
        names = found->second;
    }
    struct stat held;
    const bool knownFolder = ::fstat(folder, &held) == 0;
    for (const Name &name : names) {
        // Born when the placed file was: that file, wherever its names are
        // now (a look by name may give a cached answer). Born at another
        // time: a new file that was given the freed number.
        const FileStatus::Instance placed{file.identity, name.born};
        if (file.bornKnownWith(placed)) {
            if (file.mayBe(placed))
                return name.by;
            continue;
        }
        // Where no birth time is kept, only while the name it was placed at
        // leads to it, looked up through the folder's handle: the one given
        // where it is that folder, else one opened by its path that is
        // still that folder.
        int handle = folder;
        if (!knownFolder || FileStatus::Identity{quint64(held.st_dev), quint64(held.st_ino)} != name.folderIdentity)
            handle = ::open(NativeName::encode(name.folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const HeldHandle opened(handle == folder ? -1 : handle);
        struct stat info;
        if (handle < 0 || ::fstat(handle, &info) != 0
            || FileStatus::Identity{quint64(info.st_dev), quint64(info.st_ino)} != name.folderIdentity)
            continue;
        struct stat there;
        if (FileStatus::lookUp(handle, name.name, there, false)
            && FileStatus::Identity{quint64(there.st_dev), quint64(there.st_ino)} == file.identity)
            return name.by;
    }
    return std::nullopt;
}

void ReplacingFile::PlacedFiles::add(const FileStatus::Instance &file, const QString &folderPath,
                                     const FileStatus::Identity &folderIdentity, const QByteArray &name,
                                     const QString &by)
{
    const std::lock_guard lock(m_mutex);
    m_placed[{file.identity.device, file.identity.inode}].push_back({folderPath, folderIdentity, name, by, file.born});
}

void ReplacingFile::PlacedFiles::addFreed(const FileStatus::Identity &file)
{
    const std::lock_guard lock(m_mutex);
    ++m_freed[{file.device, file.inode}];
}

int ReplacingFile::PlacedFiles::timesFreed(const FileStatus::Identity &file) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_freed.find({file.device, file.inode});
    return found == m_freed.end() ? 0 : found->second;
}

void ReplacingFile::setRun(std::shared_ptr<PlacedFiles> placed, QString by)
{
    m_placed = std::move(placed);
    m_placedBy = std::move(by);
}

void ReplacingFile::setPlacingSeam(void (*seam)(PlacingStep))
{
    placingSeam.store(seam);
}

void ReplacingFile::setRenameFlagsRefused(bool refused)
{
    renameFlagsRefused.store(refused);
}

void ReplacingFile::setUnnamedFilesRefused(bool refused)
{
    unnamedFilesRefused.store(refused);
}

void ReplacingFile::setLeftNameRemovalRefused(int error)
{
    leftNameRemovalRefused.store(error);
}

bool ReplacingFile::isTemporaryName(const QString &name)
{
    return temporaryPattern().match(name).hasMatch();
}

int ReplacingFile::removeLeftovers(const QString &folder, const FileStatus::StoreFiles &kept)
{
    const HeldHandle handle(openFolderHandle(folder));
    if (handle.get() < 0)
        return 0;
    // The names read through a handle of its own (closedir closes it).
    QList<QByteArray> names;
    if (DIR *listing = ::fdopendir(::fcntl(handle.get(), F_DUPFD_CLOEXEC, 0))) {
        ::rewinddir(listing);
        while (const dirent *entry = ::readdir(listing))
            names.append(QByteArray(entry->d_name));
        ::closedir(listing);
    }
    int removed = 0;
    for (const QByteArray &name : std::as_const(names)) {
        const QRegularExpressionMatch match = temporaryPattern().match(QString::fromLatin1(name));
        if (!match.hasMatch())
            continue;
        const pid_t pid = pid_t(match.captured(1).toLongLong());
        // A write of this program, or of one still running, may be under way.
        if (pid == ::getpid() || pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        // Any mode: one killed while placing has the file's own already, and
        // so its owner where this program could give it one (as root only).
        struct stat info;
        // Never a file of the store, which a link may have given such a name.
        if (::fstatat(handle.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)
            || (info.st_uid != ::getuid() && ::getuid() != 0)
            || kept.holds({quint64(info.st_dev), quint64(info.st_ino)}))
            continue;
        // Only while the name tells the file under it: another program's file
        // put under it, or the file a killed write had just exchanged for its
        // temporary, is not the run's.
        if (!carriesItsMark(handle.get(), name, qint64(pid)))
            continue;
        if (::unlinkat(handle.get(), name.constData(), 0) == 0)
            ++removed;
    }
    return removed;
}

std::optional<bool> ReplacingFile::tellsCaseApart(const QString &folder)
{
    const HeldHandle handle(openFolderHandle(folder));
    if (handle.get() < 0)
        return std::nullopt;
    QByteArray probe;
    const int descriptor = makeTemporaryIn(handle.get(), probe);
    if (descriptor < 0)
        return std::nullopt;
    struct stat made;
    struct stat other;
    const bool apart = ::fstat(descriptor, &made) != 0
        || !FileStatus::lookUp(handle.get(), probe.toUpper(), other, true) || made.st_ino != other.st_ino
        || made.st_dev != other.st_dev;
    ::close(descriptor);
    ::unlinkat(handle.get(), probe.constData(), 0);
    return apart;
}

quint64 ReplacingFile::fileSystem() const
{
    return m_temporaryName.isEmpty() ? 0 : quint64(m_device);
}
