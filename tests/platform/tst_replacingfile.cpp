// Files written whole or not at all, through a temporary of the program's
// own name that is 0600 until it takes the file's permissions just before
// its name, and the leftovers of killed runs.
#include "DeepFolder.h"
#include "EndedWrite.h"
#include "export/SwapAtStep.h"
#include "platform/ReplacingFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <climits>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(0);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writePlain(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// A process id that no running program has: a child's, once it has ended.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// The files and folders in a folder, hidden ones too.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A child in the middle of a write into the folder: it has made its
// temporary and waits until it is ended, at the latest when the instance goes.
class RunningWrite
{
public:
    explicit RunningWrite(const QString &folder)
    {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        const QString file = folder + QStringLiteral("/notes.txt");
        const QStringList before = entriesOf(folder);
        const pid_t parent = ::getpid();
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            // Never outlives the test, whatever ends it.
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
                ::_exit(1);
            ReplacingFile out(file);
            const char made = out.open() && out.write("plaintext of a card", 19) == 19 ? 1 : 0;
            if (::write(ready[1], &made, 1) != 1 || !made)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char told = 0;
        const bool made = m_child > 0 && ::read(ready[0], &told, 1) == 1 && told == 1;
        ::close(ready[0]);
        if (!made)
            return;
        for (const QString &name : entriesOf(folder)) {
            if (!before.contains(name))
                m_temporary = name;
        }
    }
    ~RunningWrite() { end(); }
    RunningWrite(const RunningWrite &) = delete;
    RunningWrite &operator=(const RunningWrite &) = delete;

    // The temporary it made; none when the child failed.
    QString temporary() const { return m_temporary; }
    // Kills the child, which leaves its temporary as a killed run does.
    void end()
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        m_child = -1;
    }

private:
    pid_t m_child = -1;
    QString m_temporary;
};

// Where a child writing a file kills itself.
ReplacingFile::PlacingStep g_killAt = ReplacingFile::PlacingStep::Renaming;

void killHere(ReplacingFile::PlacingStep step)
{
    if (step == g_killAt)
        ::raise(SIGKILL);
}

// Makes a kind of thing at the path: "" nothing, "file", "fifo", "folder", or
// a link: "dangling", "linkToFolder" (to sub), "linkToFile" (to other.txt),
// "loop" (to itself), "notDir" (through other.txt, a file); "nothing"
// removes what is there.
bool make(const QString &kind, const QString &path)
{
    const QByteArray at = QFile::encodeName(path);
    const auto link = [&](const char *target) { return ::symlink(target, at.constData()) == 0; };
    if (kind.isEmpty())
        return true;
    if (kind == QLatin1String("nothing"))
        return ::unlink(at.constData()) == 0;
    if (kind == QLatin1String("file")) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("old") == 3;
    }
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(at.constData(), 0600) == 0;
    if (kind == QLatin1String("folder"))
        return ::mkdir(at.constData(), 0700) == 0;
    if (kind == QLatin1String("dangling"))
        return link("nowhere");
    if (kind == QLatin1String("linkToFolder"))
        return link("sub");
    if (kind == QLatin1String("linkToFile"))
        return link("other.txt");
    if (kind == QLatin1String("loop"))
        return link("name.txt");
    if (kind == QLatin1String("notDir"))
        return link("other.txt/x");
    return false;
}

// What stands at the path, not followed: "nothing", "file:<bytes>", "fifo",
// "folder", "link:<target>".
QString whatIsAt(const QString &path)
{
    struct stat info;
    const QByteArray at = QFile::encodeName(path);
    if (::lstat(at.constData(), &info) != 0)
        return QStringLiteral("nothing");
    if (S_ISREG(info.st_mode))
        return QStringLiteral("file:") + QString::fromLatin1(readAll(path));
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("fifo");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("folder");
    if (S_ISLNK(info.st_mode)) {
        char target[PATH_MAX];
        const ssize_t size = ::readlink(at.constData(), target, sizeof target);
        return QStringLiteral("link:") + QString::fromLatin1(target, int(std::max<ssize_t>(size, 0)));
    }
    return QStringLiteral("other");
}

// A child writes "new bytes" to the file with the seam set, which kills it:
// whether it was killed so.
bool killedWhileWriting(const QString &file, void (*seam)(ReplacingFile::PlacingStep))
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(30);
        ReplacingFile::setPlacingSeam(seam);
        ReplacingFile out(file);
        if (out.open() && out.write("new bytes", 9) == 9)
            out.commit();
        ::_exit(0); // only when the seam was not reached
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// In a child whose write reaches the exchange: another program saves the
// file as editors do (a new file renamed over it) just before the exchange,
// and the child is killed before it can put back what the exchange took.
QByteArray g_savedFile;

void saveThenKill(ReplacingFile::PlacingStep step)
{
    if (step == ReplacingFile::PlacingStep::Exchanging) {
        const QByteArray saving = g_savedFile + ".saving";
        const int made = ::open(saving.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (made < 0 || ::write(made, "the user's newest text", 22) != 22 || ::close(made) != 0
            || ::rename(saving.constData(), g_savedFile.constData()) != 0)
            ::_exit(3);
    } else if (step == ReplacingFile::PlacingStep::ExchangingBack) {
        ::raise(SIGKILL);
    }
}

// Another program's change of the name right after the write's last look
// at it: armed when the write reaches the rename, made by the look itself,
// once it has seen what was there. The exchanges the write tried are
// counted.
QByteArray s_swapPath;
QString s_swap;
std::atomic<bool> s_armed{false};
bool s_swapped = false;
std::atomic<int> s_exchanges{0};

void armSwap(ReplacingFile::PlacingStep step)
{
    if (step == ReplacingFile::PlacingStep::Renaming)
        s_armed = true;
    else if (step == ReplacingFile::PlacingStep::Exchanging)
        ++s_exchanges;
}

int swapAfterLook(int folder, const char *name, int flags, unsigned int mask, struct ::statx *found)
{
    const int looked = ::statx(folder, name, flags, mask, found);
    const int error = errno;
    if (s_armed && (flags & AT_SYMLINK_NOFOLLOW) && s_swapPath.endsWith(QByteArray("/") + name)
        && s_armed.exchange(false)) {
        const QString path = QFile::decodeName(s_swapPath);
        // What was there moves away, as an exchange would take it ("nothing"
        // removes it).
        if (s_swap != QLatin1String("nothing"))
            ::rename(s_swapPath.constData(), QByteArray(s_swapPath + ".moved").constData());
        s_swapped = make(s_swap, path);
    }
    errno = error;
    return looked;
}

} // namespace

class ReplacingFileTest : public QObject
{
    Q_OBJECT

private slots:
    // A new file gets the umask's mode; a file replaced keeps its mode, and
    // its owner and group (only root may give a file away), placed in one
    // commit or in steps.
    void writesWholeThroughAPrivateTemporary_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("anotherOwner");
        QTest::addColumn<bool>("inSteps");
        QTest::newRow("a new file") << false << 0 << false << false;
        QTest::newRow("over a file of mode 0640") << true << 0640 << false << false;
        QTest::newRow("over another user's file of mode 0640") << true << 0640 << true << false;
        // A change of owner clears the set-group-ID bit: the mode comes after it.
        QTest::newRow("over another user's set-group-ID file, placed in steps") << true << 02750 << true << true;
    }

    void writesWholeThroughAPrivateTemporary()
    {
        QFETCH(bool, existing);
        QFETCH(int, mode);
        QFETCH(bool, anotherOwner);
        QFETCH(bool, inSteps);
        if (anotherOwner && ::getuid() != 0)
            QSKIP("only root may give a file to another user");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("notes.txt "));
        const uid_t owner = anotherOwner ? 12345 : ::getuid();
        const gid_t group = anotherOwner ? 23456 : ::getgid();
        if (existing) {
            writePlain(file, "the earlier text", 0600);
            QCOMPARE(::chown(QFile::encodeName(file).constData(), owner, group), 0);
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
        }
        const mode_t umaskNow = ::umask(022);
        ReplacingFile out(file);
        QVERIFY(out.open());
        const QString temporary = out.temporaryPath();
        QVERIFY(ReplacingFile::isTemporaryName(QFileInfo(temporary).fileName()));
        QCOMPARE(QFileInfo(temporary).absolutePath(), QFileInfo(file).absolutePath());
        QCOMPARE(modeOf(temporary), mode_t(0600));
        QCOMPARE(out.write("new ", 4), qint64(4));
        QCOMPARE(out.write("bytes", 5), qint64(5));
        // Until the commit the file is as it was.
        QCOMPARE(readAll(file), existing ? QByteArray("the earlier text") : QByteArray("<missing>"));
        if (inSteps) {
            QVERIFY(out.finishWriting());
            QVERIFY(out.syncFileSystem());
            QVERIFY(out.place());
            QVERIFY(out.syncPlacedNames());
        } else {
            QVERIFY(out.commit());
        }
        ::umask(umaskNow);
        QCOMPARE(readAll(file), QByteArray("new bytes"));
        QCOMPARE(modeOf(file), existing ? mode_t(mode) : mode_t(0644));
        struct stat placed;
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &placed), 0);
        QCOMPARE(placed.st_uid, owner);
        if (existing)
            QCOMPARE(placed.st_gid, group);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("notes.txt ")});
    }

    // A user that may not give the file back to its owner still gives it
    // its group, one of the user's own: written by such a user in a folder
    // that anyone may write, the file ends the user's, in the group it had.
    void aRefusedChangeOfOwnerStillGivesTheGroup()
    {
        if (::getuid() != 0)
            QSKIP("only root may write the file as another user");
        constexpr uid_t User = 65534;
        constexpr gid_t UsersGroup = 65534;
        constexpr gid_t FileGroup = 54321;
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString folder = dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        const QString file = folder + QStringLiteral("/notes.txt");
        writePlain(file, "old", 0664);
        QCOMPARE(::chown(QFile::encodeName(file).constData(), 0, FileGroup), 0);

        enum Exit { Written = 0, NotTheUser = 1, NotWritten = 2 };
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(30);
            const gid_t groups[] = {FileGroup};
            if (::setgroups(1, groups) != 0 || ::setgid(UsersGroup) != 0 || ::setuid(User) != 0)
                ::_exit(NotTheUser);
            ReplacingFile out(file);
            ::_exit(out.open() && out.write("new bytes", 9) == 9 && out.commit() ? Written : NotWritten);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        if (WEXITSTATUS(status) == NotTheUser)
            QSKIP("root may not become another user here");
        QCOMPARE(WEXITSTATUS(status), int(Written));
        QCOMPARE(readAll(file), QByteArray("new bytes"));
        QCOMPARE(modeOf(file), mode_t(0664));
        struct stat placed;
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &placed), 0);
        QCOMPARE(placed.st_uid, User);
        QCOMPARE(placed.st_gid, FileGroup);
    }

    void aCancelLeavesTheFileAndNoTemporary()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.txt"));
        writePlain(file, "kept", 0600);
        {
            ReplacingFile out(file);
            QVERIFY(out.open());
            QCOMPARE(out.write("gone", 4), qint64(4));
            out.cancel();
        }
        {
            ReplacingFile out(file);
            QVERIFY(out.open());
            QCOMPARE(out.write("gone too", 8), qint64(8));
        } // never committed
        QCOMPARE(readAll(file), QByteArray("kept"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("a.txt")});
        ReplacingFile nowhere(dir.filePath(QStringLiteral("missing/b.txt")));
        QVERIFY(!nowhere.open());
        QVERIFY(!nowhere.errorString().isEmpty());
    }

    // Many files with one sync: written, the file system synced once, then
    // placed; a file replaced passes its permissions on, a cancelled one
    // stays as it was, and a file not open is refused.
    void placedAfterOneSyncOfTheFileSystem()
    {
        QTemporaryDir dir;
        const QString replaced = dir.filePath(QStringLiteral("replaced.txt"));
        const QString cancelled = dir.filePath(QStringLiteral("cancelled.txt"));
        writePlain(replaced, "old", 0640);
        writePlain(cancelled, "kept", 0600);
        const QStringList files{dir.filePath(QStringLiteral("new.txt")), replaced, cancelled};
        std::vector<std::unique_ptr<ReplacingFile>> written;
        for (const QString &file : files) {
            written.push_back(std::make_unique<ReplacingFile>(file));
            QVERIFY(written.back()->open());
            QCOMPARE(written.back()->write("new bytes", 9), qint64(9));
        }
        QVERIFY(written[0]->fileSystem() != 0);
        QCOMPARE(written[1]->fileSystem(), written[0]->fileSystem());
        QVERIFY(written[0]->syncFileSystem());
        QVERIFY(written[0]->place());
        QVERIFY(written[1]->place());
        written[2]->cancel();
        QVERIFY(!written[2]->place());
        QVERIFY(!written[2]->errorString().isEmpty());
        QCOMPARE(readAll(files[0]), QByteArray("new bytes"));
        QCOMPARE(readAll(replaced), QByteArray("new bytes"));
        QCOMPARE(modeOf(replaced), mode_t(0640));
        QCOMPARE(readAll(cancelled), QByteArray("kept"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // Temporaries whose writing ended wait for their sync with no file of
    // their own open (their folder's handle and one handle on the file
    // system are shared by all of them), however many wait. Only the
    // process's open files in the test's folder count: others come and go.
    void waitingTemporariesHoldNoOpenFile()
    {
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).canonicalPath();
        const auto openFiles = [&folder] {
            qsizetype inFolder = 0;
            const QDir descriptors(QStringLiteral("/proc/self/fd"));
            for (const QString &fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
                char target[PATH_MAX];
                const ssize_t size =
                    ::readlink(QFile::encodeName(descriptors.filePath(fd)).constData(), target, sizeof target);
                const QString opened = QFile::decodeName(QByteArray(target, int(std::max<ssize_t>(size, 0))));
                if (opened == folder || opened.startsWith(folder + QLatin1Char('/')))
                    ++inFolder;
            }
            return inFolder;
        };
        const qsizetype before = openFiles();
        std::vector<std::unique_ptr<ReplacingFile>> waiting;
        for (int i = 0; i < 600; ++i) {
            waiting.push_back(std::make_unique<ReplacingFile>(dir.filePath(QStringLiteral("f%1").arg(i))));
            QVERIFY(waiting.back()->open());
            const QByteArray bytes = QByteArray::number(i);
            QCOMPARE(waiting.back()->write(bytes.constData(), bytes.size()), qint64(bytes.size()));
            QVERIFY(waiting.back()->finishWriting());
        }
        QVERIFY2(openFiles() <= before + 2, qPrintable(QString::number(openFiles() - before)));
        for (const auto &file : waiting) {
            QVERIFY(file->syncFileSystem());
            QVERIFY(file->place());
        }
        QVERIFY(waiting.back()->syncPlacedNames());
        waiting.clear();
        QCOMPARE(openFiles(), before);
        for (int i = 0; i < 600; ++i)
            QCOMPARE(readAll(dir.filePath(QStringLiteral("f%1").arg(i))), QByteArray::number(i));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 600);
    }

    // Only a temporary that an ended run made and left is removed: of this
    // program's names, the user's, and still the file its name tells (0600,
    // or with the mode of the file it was about to replace). Whatever else
    // has such a name stays: another program's file put under an ended run's
    // temporary's name, a file named so by hand, a running program's
    // temporary, the card store.
    void removesOnlyTheLeftoversOfEndedRuns()
    {
        QTemporaryDir dir;
        const QString ended = QString::number(endedProcess());
        const QString mine = QString::number(::getpid());
        const QString left = leftByAnEndedRun(dir.path());
        const QString leftWithTheFilesMode = leftByAnEndedRun(dir.path());
        const QString leftAndSwapped = leftByAnEndedRun(dir.path());
        RunningWrite running(dir.path());
        QVERIFY(!left.isEmpty() && !leftWithTheFilesMode.isEmpty() && !leftAndSwapped.isEmpty());
        QVERIFY(!running.temporary().isEmpty());
        QCOMPARE(::chmod(QFile::encodeName(dir.filePath(leftWithTheFilesMode)).constData(), 0644), 0);
        // Another program's file moved under the name (its number is another).
        writePlain(dir.filePath(QStringLiteral("mine.txt")), "a file of the user's", 0600);
        QVERIFY(::rename(QFile::encodeName(dir.filePath(QStringLiteral("mine.txt"))).constData(),
                         QFile::encodeName(dir.filePath(leftAndSwapped)).constData())
                == 0);
        const struct
        {
            QString name;
            mode_t mode; // 0: there already
            bool removed;
        } files[] = {
            {left, 0, true},
            {leftWithTheFilesMode, 0, true}, // killed as it took the file's mode
            {leftAndSwapped, 0, false},
            {QStringLiteral(".tavrel-%1-abcdefgh.part").arg(ended), 0600, false}, // named so by hand
            {QStringLiteral(".tavrel-%1-Ab12Cd34.part").arg(ended), 0600, false},
            {running.temporary(), 0, false}, // a running program's
            {QStringLiteral(".tavrel-%1-abcdefgi.part").arg(mine), 0600, false},    // a write of this one
            {QStringLiteral(".tavrel-%1-abcdefg.part").arg(ended), 0600, false},    // not its name
            {QStringLiteral("notes.txt.Ab12Cd"), 0600, false},
            {QStringLiteral("notes.txt"), 0600, false},
            // The card store, which a link elsewhere gave such a name.
            {QStringLiteral(".tavrel-%1-storexyz.part").arg(ended), 0600, false},
        };
        for (const auto &f : files) {
            if (f.mode != 0)
                writePlain(dir.filePath(f.name), "plaintext of a card", f.mode);
        }
        QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral(".tavrel-%1-folderxx.part").arg(ended))));
        QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("data"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral(".tavrel-%1-storexyz.part").arg(ended)),
                            dir.filePath(QStringLiteral("data/tavrelV3a"))));
        const FileStatus::StoreFiles store({dir.filePath(QStringLiteral("data/tavrelV3a"))});
        QCOMPARE(ReplacingFile::removeLeftovers(dir.path(), store), 2);
        for (const auto &f : files)
            QVERIFY2(QFileInfo::exists(dir.filePath(f.name)) != f.removed, qPrintable(f.name));
        QCOMPARE(readAll(dir.filePath(leftAndSwapped)), QByteArray("a file of the user's"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral(".tavrel-%1-folderxx.part").arg(ended))).isDir());
        // Kept for its running process alone: once that has ended, it goes.
        running.end();
        QCOMPARE(ReplacingFile::removeLeftovers(dir.path(), store), 1);
        QVERIFY(!QFileInfo::exists(dir.filePath(running.temporary())));
    }

    // A file whose path is a few bytes short of the system's limit: the
    // temporary's longer name would pass it as a whole path, but every call
    // goes through a handle of the folder, where only the name counts.
    void aPathNearTheLimitIsWrittenLikeAnyOther()
    {
        QTemporaryDir dir;
        const QString name = QStringLiteral("notes.txt");
        const QString folder = makeDeepFolder(dir.path(), PATH_MAX - 6 - int(name.size()) - 1);
        QVERIFY(!folder.isEmpty());
        const QString file = folder + QLatin1Char('/') + name;
        QCOMPARE(QFile::encodeName(file).size(), PATH_MAX - 6);
        const auto entries = [&] {
            return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        };

        // A new file in one commit, with the umask's mode.
        const mode_t umaskNow = ::umask(022);
        {
            ReplacingFile out(file);
            QVERIFY2(out.open(), qPrintable(out.errorString()));
            QCOMPARE(out.write("first\0bytes", 11), qint64(11));
            QVERIFY2(out.commit(), qPrintable(out.errorString()));
        }
        ::umask(umaskNow);
        QCOMPARE(readAll(file), QByteArray("first\0bytes", 11));
        QCOMPARE(modeOf(file), mode_t(0644));
        // Replaced in steps, the writing ended (its handle closed) before the sync.
        {
            ReplacingFile out(file);
            QVERIFY(out.open());
            QCOMPARE(out.write("second", 6), qint64(6));
            QVERIFY(out.finishWriting());
            QVERIFY(out.fileSystem() != 0);
            QVERIFY2(out.syncFileSystem(), qPrintable(out.errorString()));
            QVERIFY2(out.place(), qPrintable(out.errorString()));
            QVERIFY(out.syncPlacedNames());
        }
        QCOMPARE(readAll(file), QByteArray("second"));
        QCOMPARE(modeOf(file), mode_t(0644));

        // A cancel, and a placing that fails (a folder took the name after
        // the write), leave what is there and no temporary.
        {
            ReplacingFile out(file);
            QVERIFY(out.open());
            QCOMPARE(out.write("cancelled", 9), qint64(9));
            QVERIFY(out.finishWriting());
            out.cancel();
        }
        const QString taken = folder + QStringLiteral("/x");
        ReplacingFile blocked(taken);
        QVERIFY(blocked.open());
        QCOMPARE(blocked.write("blocked", 7), qint64(7));
        QVERIFY(blocked.finishWriting());
        QVERIFY(QDir().mkpath(taken + QStringLiteral("/inner")));
        QVERIFY(blocked.syncFileSystem());
        QVERIFY(!blocked.place());
        QVERIFY(!blocked.errorString().isEmpty());
        QCOMPARE(readAll(file), QByteArray("second"));
        QVERIFY(QFileInfo(taken + QStringLiteral("/inner")).isDir());
        QCOMPARE(entries(), (QStringList{name, QStringLiteral("x")}));

        // A killed run's leftover there is removed, and letter case is tried there.
        QVERIFY(!leftByAnEndedRun(folder).isEmpty());
        QCOMPARE(entries().size(), 3);
        QCOMPARE(ReplacingFile::removeLeftovers(folder), 1);
        QCOMPARE(ReplacingFile::tellsCaseApart(folder), std::optional<bool>(true));
        QCOMPARE(entries(), (QStringList{name, QStringLiteral("x")}));
    }

    // A folder moved, replaced by another or removed after temporaries were
    // made in it: none is placed (its file is no longer at its path), and
    // none stays behind, whether a placing, a cancel or the end of its
    // instance meets the change.
    void aTemporaryWhoseFolderWentIsNotLeftThere_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("moved") << "moved" << QStringList{"R_moved", "R_moved/old.txt"};
        QTest::newRow("replaced by a new folder") << "replaced" << QStringList{"R", "R_moved", "R_moved/old.txt"};
        QTest::newRow("removed") << "removed" << QStringList{};
    }

    void aTemporaryWhoseFolderWentIsNotLeftThere()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, after);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("R"));
        const QString moved = dir.filePath(QStringLiteral("R_moved"));
        QVERIFY(QDir().mkdir(folder));
        writePlain(folder + QStringLiteral("/old.txt"), "old", 0644);
        // One still being written, the others waiting with no handle of their own.
        std::vector<std::unique_ptr<ReplacingFile>> made;
        for (const char *name : {"writing.txt", "old.txt", "cancelled.txt", "ended.txt"}) {
            made.push_back(std::make_unique<ReplacingFile>(folder + QLatin1Char('/') + QLatin1String(name)));
            QVERIFY(made.back()->open());
            QCOMPARE(made.back()->write("card", 4), qint64(4));
            if (made.size() > 1)
                QVERIFY(made.back()->finishWriting());
        }
        if (change == QLatin1String("removed")) {
            QVERIFY(QDir(folder).removeRecursively());
        } else {
            QVERIFY(QDir().rename(folder, moved));
            if (change == QLatin1String("replaced"))
                QVERIFY(QDir().mkdir(folder));
        }

        QVERIFY(!made[0]->commit());
        QCOMPARE(made[0]->errorString(), qt_error_string(ENOENT));
        QVERIFY(made[1]->syncFileSystem());
        QVERIFY(!made[1]->place());
        QCOMPARE(made[1]->errorString(), qt_error_string(ENOENT));
        made[2]->cancel();
        made.clear();
        QStringList found;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(dir.path()).relativeFilePath(it.next());
        found.sort();
        QCOMPARE(found, after);
        if (change != QLatin1String("removed"))
            QCOMPARE(readAll(moved + QStringLiteral("/old.txt")), QByteArray("old"));
    }

    // A write killed as it places its file, just before the rename or just
    // after it: the file holds its old bytes or the new ones, with its own
    // permissions, owner and group either way; a temporary left before the
    // rename has them already, and the next write there removes it as a
    // leftover (also one that root gave another user).
    void aKillWhilePlacingLeavesTheFileItsMode_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("anotherOwner");
        const int before = int(ReplacingFile::PlacingStep::Renaming);
        const int after = int(ReplacingFile::PlacingStep::Renamed);
        QTest::newRow("killed before the rename") << before << false;
        QTest::newRow("killed after the rename") << after << false;
        QTest::newRow("another user's file, killed before the rename") << before << true;
        QTest::newRow("another user's file, killed after the rename") << after << true;
    }

    void aKillWhilePlacingLeavesTheFileItsMode()
    {
        QFETCH(int, step);
        QFETCH(bool, anotherOwner);
        if (anotherOwner && ::getuid() != 0)
            QSKIP("only root may give a file to another user");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("notes.txt"));
        writePlain(file, "old", 0640);
        const uid_t owner = anotherOwner ? 12345 : ::getuid();
        const gid_t group = anotherOwner ? 23456 : ::getgid();
        QCOMPARE(::chown(QFile::encodeName(file).constData(), owner, group), 0);
        const auto ownedAsTheFile = [&](const QString &path) {
            struct stat info;
            return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && info.st_uid == owner
                && info.st_gid == group;
        };
        g_killAt = ReplacingFile::PlacingStep(step);
        QVERIFY(killedWhileWriting(file, &killHere));
        const bool renamed = step == int(ReplacingFile::PlacingStep::Renamed);
        QCOMPARE(readAll(file), renamed ? QByteArray("new bytes") : QByteArray("old"));
        QCOMPARE(modeOf(file), mode_t(0640));
        QVERIFY(ownedAsTheFile(file));
        QStringList left = entriesOf(dir.path());
        left.removeOne(QStringLiteral("notes.txt"));
        QCOMPARE(left.size(), renamed ? 0 : 1);
        for (const QString &name : std::as_const(left)) {
            QVERIFY(ReplacingFile::isTemporaryName(name));
            QCOMPARE(modeOf(dir.filePath(name)), mode_t(0640));
            QVERIFY(ownedAsTheFile(dir.filePath(name)));
        }
        QCOMPARE(ReplacingFile::removeLeftovers(dir.path()), int(left.size()));
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("notes.txt")});
    }

    // A write killed between its exchange and the exchange back, after
    // another program saved the file anew just before the exchange: the
    // user's newest text is under the temporary's name, and the clean-up of
    // that ended run keeps it (the name does not tell it).
    void aKillBetweenTheExchangesLosesNoFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("notes.txt"));
        writePlain(file, "old", 0644);
        g_savedFile = QFile::encodeName(file);
        QVERIFY(killedWhileWriting(file, &saveThenKill));
        QCOMPARE(readAll(file), QByteArray("new bytes"));
        QStringList left = entriesOf(dir.path());
        left.removeOne(QStringLiteral("notes.txt"));
        QCOMPARE(left.size(), 1);
        QVERIFY(ReplacingFile::isTemporaryName(left.first()));
        QCOMPARE(readAll(dir.filePath(left.first())), QByteArray("the user's newest text"));

        QCOMPARE(ReplacingFile::removeLeftovers(dir.path()), 0);
        QCOMPARE(readAll(dir.filePath(left.first())), QByteArray("the user's newest text"));
    }

    // Where no file can be made without a name, a temporary is made under a
    // provisional name and given its marked one before a byte is written:
    // renamed, or, where no rename can refuse to replace a file, linked
    // under it and the provisional name removed. A removal that fails is
    // told and the link undone: the temporary keeps its provisional name,
    // and that alone. A run killed then leaves one name, which the clean-up
    // removes only where it is the marked one; a write placed leaves none.
    void aTemporaryMadeUnderAProvisionalNameKeepsOneName_data()
    {
        QTest::addColumn<bool>("renameFlags");    // a rename can refuse to replace
        QTest::addColumn<bool>("removalRefused"); // the provisional name cannot be removed
        QTest::newRow("renamed") << true << false;
        QTest::newRow("linked, its provisional name removed") << false << false;
        QTest::newRow("linked, its provisional name not removable") << false << true;
    }

    void aTemporaryMadeUnderAProvisionalNameKeepsOneName()
    {
        QFETCH(bool, renameFlags);
        QFETCH(bool, removalRefused);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("notes.txt"));
        writePlain(file, "old", 0644);
        ReplacingFile::setUnnamedFilesRefused(true);
        ReplacingFile::setRenameFlagsRefused(!renameFlags);
        ReplacingFile::setLeftNameRemovalRefused(removalRefused ? EIO : 0);
        const auto unseam = qScopeGuard([] {
            ReplacingFile::setUnnamedFilesRefused(false);
            ReplacingFile::setRenameFlagsRefused(false);
            ReplacingFile::setLeftNameRemovalRefused(0);
        });

        const QString left = leftByAnEndedRun(dir.path());
        QVERIFY(ReplacingFile::isTemporaryName(left));
        QCOMPARE(entriesOf(dir.path()), (QStringList{left, QStringLiteral("notes.txt")}));
        QCOMPARE(ReplacingFile::removeLeftovers(dir.path()), removalRefused ? 0 : 1);
        QVERIFY(QFile::remove(dir.filePath(left)) == removalRefused);

        ReplacingFile out(file);
        QVERIFY(out.open());
        QCOMPARE(entriesOf(dir.path()),
                 (QStringList{FileStatus::lastPartOf(out.temporaryPath()), QStringLiteral("notes.txt")}));
        QCOMPARE(out.write("new", 3), qint64(3));
        QVERIFY2(out.commit(), qPrintable(out.errorString()));
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("notes.txt")});
        QCOMPARE(readAll(file), QByteArray("new"));
    }

    // A regular file that the exchange took from the name and that cannot
    // be removed is put back: the write fails and says why, the file is as
    // it was. Where it cannot be put back either (the name went meanwhile),
    // it is kept beside the file under a name that tells it, and so is what
    // another program put at the name before the exchange: the error says
    // where, nothing is removed and no temporary is left.
    void whatCannotBePutBackIsKeptAndTold_data()
    {
        QTest::addColumn<bool>("removalRefused");
        QTest::addColumn<bool>("fifoAtTheName"); // exchanged with the file before the write's exchange
        QTest::addColumn<bool>("nameGone");      // moved away before the exchange back
        QTest::addColumn<bool>("backRefused");   // the exchange back refused, the names left as they are
        QTest::addColumn<QString>("error");      // %1: the kept file's path, %2: the file's
        QTest::addColumn<QStringList>("left");   // what stands where, in the end
        QTest::newRow("the replaced file cannot be removed") << true << false << false << false
                                                             << qt_error_string(EIO)
                                                             << QStringList{"notes.txt=file:old"};
        QTest::newRow("the replaced file cannot be removed nor put back")
            << true << false << true << false
            << QStringLiteral("The file it replaced could not be removed (%1), nor put back: it is at %2.")
                   .arg(qt_error_string(EIO), QStringLiteral("%1"))
            << QStringList{"moved.txt=file:new", "notes (kept).txt=file:old"};
        QTest::newRow("the replaced file cannot be removed nor put back, the new file at the name")
            << true << false << false << true
            << QStringLiteral("The file it replaced could not be removed (%1), nor put back: it is at %2, "
                              "and the new file at %3.")
                   .arg(qt_error_string(EIO), QStringLiteral("%1"), QStringLiteral("%2"))
            << QStringList{"notes.txt=file:new", "notes (kept).txt=file:old"};
        QTest::newRow("another program's FIFO taken, and not put back")
            << false << true << true << false
            << QStringLiteral("Something else came to that name while it was replaced, and could not be put back: "
                              "it is at %1.")
            << QStringList{"fifo=file:old", "moved.txt=file:new", "notes (kept).txt=fifo"};
    }

    void whatCannotBePutBackIsKeptAndTold()
    {
        QFETCH(bool, removalRefused);
        QFETCH(bool, fifoAtTheName);
        QFETCH(bool, nameGone);
        QFETCH(bool, backRefused);
        QFETCH(QString, error);
        QFETCH(QStringList, left);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("notes.txt"));
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        writePlain(file, "old", 0644);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        ReplacingFile::setLeftNameRemovalRefused(removalRefused ? EIO : 0);
        const auto unseam = qScopeGuard([] {
            ReplacingFile::setLeftNameRemovalRefused(0);
            ReplacingFile::setRenameFlagsRefused(false);
        });
        std::atomic<int> exchangedBack{0};
        const SwapAtStep swaps{
            {ReplacingFile::PlacingStep::Exchanging,
             [&] {
                 return !fifoAtTheName
                     || ::renameat2(AT_FDCWD, QFile::encodeName(file).constData(), AT_FDCWD,
                                    QFile::encodeName(fifo).constData(), RENAME_EXCHANGE)
                     == 0;
             }},
            {ReplacingFile::PlacingStep::ExchangingBack, [&] {
                 ++exchangedBack;
                 if (backRefused) {
                     // What is left where it stands is moved beside the file as it can be.
                     ReplacingFile::setLeftNameRemovalRefused(0);
                     ReplacingFile::setRenameFlagsRefused(true);
                 }
                 return !nameGone || QFile::rename(file, dir.filePath(QStringLiteral("moved.txt")));
             }}};

        ReplacingFile out(file);
        QVERIFY(out.open());
        QCOMPARE(out.write("new", 3), qint64(3));
        QVERIFY(!out.commit());
        QVERIFY(swaps.made());
        QCOMPARE(exchangedBack.load(), 1);
        const QString kept = dir.filePath(QStringLiteral("notes (kept).txt"));
        if (error.contains(QLatin1String("%1")))
            error = backRefused ? error.arg(kept, file) : error.arg(kept);
        QCOMPARE(out.errorString(), error);
        QStringList found;
        for (const QString &entry :
             QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            found << entry + QLatin1Char('=') + whatIsAt(dir.filePath(entry));
        left << (fifoAtTheName ? QString() : QStringLiteral("fifo=fifo"));
        left.removeAll(QString());
        left.sort();
        QCOMPARE(found, left);
    }

    // Just before the rename, the name is looked at through the folder's
    // handle, and the rename replaces only what that look passed: nothing,
    // or a regular file. A link at the name (whatever it leads to), a FIFO
    // or a folder stays as it is; and so does one put there after the look
    // (a rename that makes the name fails where something came, and one
    // that exchanges the two puts back what it displaced unless it is the
    // file the look passed). No temporary is left either way, and an
    // exchange is tried again only where another regular file came.
    void onlyWhatTheLastLookPassedIsReplaced_data()
    {
        QTest::addColumn<QString>("atLook"); // what stands at the name when it is looked at
        QTest::addColumn<QString>("after");  // what takes the name right after the look, if anything
        QTest::addColumn<QString>("left");   // what stands at the name in the end
        QTest::addColumn<int>("refusal");
        QTest::addColumn<int>("exchanges");
        const auto row = [](const char *tag, const char *atLook, const char *after, const char *left,
                            ReplacingFile::Refusal refusal, int exchanges) {
            QTest::newRow(tag) << QString::fromLatin1(atLook) << QString::fromLatin1(after)
                               << QString::fromLatin1(left) << int(refusal) << exchanges;
        };
        using R = ReplacingFile::Refusal;
        row("nothing", "", "", "file:new", R::None, 0);
        row("a regular file", "file", "", "file:new", R::None, 1);
        row("a dangling link", "dangling", "", "link:nowhere", R::Link, 0);
        row("a link to a folder", "linkToFolder", "", "link:sub", R::Link, 0);
        row("a link to a file", "linkToFile", "", "link:other.txt", R::Link, 0);
        row("a link in a loop", "loop", "", "link:name.txt", R::Link, 0);
        row("a link through a file", "notDir", "", "link:other.txt/x", R::Link, 0);
        row("a FIFO", "fifo", "", "fifo", R::NotRegularFile, 0);
        row("a folder", "folder", "", "folder", R::Folder, 0);
        row("nothing, then a FIFO", "", "fifo", "fifo", R::NotRegularFile, 0);
        row("nothing, then a file", "", "file", "file:new", R::None, 1);
        row("a file, then a FIFO", "file", "fifo", "fifo", R::NotRegularFile, 1);
        row("a file, then a dangling link", "file", "dangling", "link:nowhere", R::Link, 1);
        row("a file, then a folder", "file", "folder", "folder", R::Folder, 1);
        row("a file, then another file", "file", "file", "file:new", R::None, 2);
        row("a file, then nothing", "file", "nothing", "file:new", R::None, 1);
    }

    void onlyWhatTheLastLookPassedIsReplaced()
    {
        QFETCH(QString, atLook);
        QFETCH(QString, after);
        QFETCH(QString, left);
        QFETCH(int, refusal);
        QFETCH(int, exchanges);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        writePlain(dir.filePath(QStringLiteral("other.txt")), "other", 0600);
        const QString file = dir.filePath(QStringLiteral("name.txt"));
        QVERIFY(make(atLook, file));
        ReplacingFile out(file);
        QVERIFY(out.open());
        QCOMPARE(out.write("new", 3), qint64(3));
        s_swapPath = QFile::encodeName(file);
        s_swap = after;
        s_swapped = false;
        s_exchanges = 0;
        FileStatus::setLookUpSeam(after.isEmpty() ? nullptr : &swapAfterLook);
        ReplacingFile::setPlacingSeam(&armSwap);
        const auto unseam = qScopeGuard([] {
            FileStatus::setLookUpSeam(nullptr);
            ReplacingFile::setPlacingSeam(nullptr);
            s_armed = false;
        });
        const bool placed = out.commit();
        QCOMPARE(s_swapped, !after.isEmpty());
        QCOMPARE(int(out.refusal()), refusal);
        QCOMPARE(s_exchanges.load(), exchanges);
        QCOMPARE(placed, left == QLatin1String("file:new"));
        QVERIFY(placed || !out.errorString().isEmpty());
        QCOMPARE(whatIsAt(file), left);
        for (const QString &entry :
             QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            QVERIFY2(!ReplacingFile::isTemporaryName(entry), qPrintable(entry));
    }

    // Another program exchanges the file with a FIFO over and over while it
    // is replaced again and again: each replacement takes the file's place
    // or is refused, and the FIFO is never replaced.
    void aFifoExchangedInALoopIsNeverReplaced()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("name.txt"));
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        writePlain(file, "old", 0600);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        std::atomic<bool> stop{false};
        std::atomic<int> exchanges{0};
        std::thread exchanger([&] {
            const QByteArray one = QFile::encodeName(file);
            const QByteArray other = QFile::encodeName(fifo);
            while (!stop.load()) {
                if (::renameat2(AT_FDCWD, one.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE) == 0)
                    ++exchanges;
            }
        });
        auto joining = qScopeGuard([&] {
            stop = true;
            exchanger.join();
        });
        int placed = 0;
        int refused = 0;
        for (int i = 0; i < 300; ++i) {
            ReplacingFile out(file);
            QVERIFY(out.open());
            QCOMPARE(out.write("new", 3), qint64(3));
            if (out.commit())
                ++placed;
            else if (out.refusal() == ReplacingFile::Refusal::NotRegularFile)
                ++refused;
            else
                QFAIL(qPrintable(out.errorString()));
        }
        stop = true;
        exchanger.join();
        joining.dismiss();
        QVERIFY(exchanges.load() > 0);
        QCOMPARE(placed + refused, 300);
        // The FIFO is somewhere still, and no other entry is one: a file that
        // another program moved under a temporary's name is left there.
        QStringList fifos;
        const QStringList entries =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            const QString found = whatIsAt(dir.filePath(entry));
            if (found == QLatin1String("fifo"))
                fifos << entry;
            else
                QVERIFY2(found.startsWith(QLatin1String("file:")), qPrintable(entry + QLatin1Char(' ') + found));
        }
        QCOMPARE(fifos.size(), 1);
    }

    void caseIsToldApartHere()
    {
        QTemporaryDir dir;
        QCOMPARE(ReplacingFile::tellsCaseApart(dir.path()), std::optional<bool>(true));
        QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        QCOMPARE(ReplacingFile::tellsCaseApart(dir.filePath(QStringLiteral("missing"))), std::nullopt);
    }
};

QObject *makeReplacingFileTest()
{
    return new ReplacingFileTest;
}

#include "tst_replacingfile.moc"
