// Files written whole or not at all, through a temporary of the program's
// own name that is 0600 until it takes the file's permissions just before
// its name, and the leftovers of killed runs.
#include "DeepFolder.h"
#include "platform/ReplacingFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <memory>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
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

// Where a child writing a file kills itself.
ReplacingFile::PlacingStep g_killAt = ReplacingFile::PlacingStep::Renaming;

void killHere(ReplacingFile::PlacingStep step)
{
    if (step == g_killAt)
        ::raise(SIGKILL);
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
    // system are shared by all of them), however many wait.
    void waitingTemporariesHoldNoOpenFile()
    {
        QTemporaryDir dir;
        const auto openFiles = [] {
            return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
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

    // Only a temporary of this program's name and the user's, whose program
    // has ended, is removed: 0600, or with the mode of the file it was
    // about to replace.
    void removesOnlyTheLeftoversOfEndedRuns()
    {
        QTemporaryDir dir;
        const QString ended = QString::number(endedProcess());
        const QString running = QString::number(::getppid());
        const QString mine = QString::number(::getpid());
        const struct
        {
            QString name;
            mode_t mode;
            bool removed;
        } files[] = {
            {QStringLiteral(".tavrel-%1-abcdefgh.part").arg(ended), 0600, true},
            {QStringLiteral(".tavrel-%1-Ab12Cd34.part").arg(ended), 0600, true},
            {QStringLiteral(".tavrel-%1-abcdefgh.part").arg(running), 0600, false}, // a running program's
            {QStringLiteral(".tavrel-%1-abcdefgi.part").arg(mine), 0600, false},    // a write of this one
            {QStringLiteral(".tavrel-%1-abcdefgj.part").arg(ended), 0644, true}, // killed as it took the file's mode
            {QStringLiteral(".tavrel-%1-abcdefg.part").arg(ended), 0600, false},    // not its name
            {QStringLiteral("notes.txt.Ab12Cd"), 0600, false},
            {QStringLiteral("notes.txt"), 0600, false},
        };
        for (const auto &f : files)
            writePlain(dir.filePath(f.name), "plaintext of a card", f.mode);
        QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral(".tavrel-%1-folderxx.part").arg(ended))));
        QCOMPARE(ReplacingFile::removeLeftovers(dir.path()), 3);
        for (const auto &f : files)
            QVERIFY2(QFileInfo::exists(dir.filePath(f.name)) != f.removed, qPrintable(f.name));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral(".tavrel-%1-folderxx.part").arg(ended))).isDir());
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
        const QByteArray leftover = ".tavrel-" + QByteArray::number(endedProcess()) + "-abcdefgh.part";
        const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(handle >= 0);
        const int made = ::openat(handle, leftover.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ::close(handle);
        QVERIFY(made >= 0);
        ::close(made);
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
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(30);
            g_killAt = ReplacingFile::PlacingStep(step);
            ReplacingFile::setPlacingSeam(&killHere);
            ReplacingFile out(file);
            if (out.open() && out.write("new bytes", 9) == 9)
                out.commit();
            ::_exit(0); // only when the seam was not reached
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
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
