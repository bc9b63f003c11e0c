// Files written whole or not at all, through a temporary of the program's
// own name that is never wider than 0600, and the leftovers of killed runs.
#include "platform/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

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

} // namespace

class ReplacingFileTest : public QObject
{
    Q_OBJECT

private slots:
    void writesWholeThroughAPrivateTemporary_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("a new file") << false;
        QTest::newRow("over a file of mode 0640") << true;
    }

    void writesWholeThroughAPrivateTemporary()
    {
        QFETCH(bool, existing);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("notes.txt "));
        if (existing)
            writePlain(file, "the earlier text", 0640);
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
        QVERIFY(out.commit());
        ::umask(umaskNow);
        QCOMPARE(readAll(file), QByteArray("new bytes"));
        QCOMPARE(modeOf(file), existing ? mode_t(0640) : mode_t(0644));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("notes.txt ")});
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

    // Only a temporary of this program's name, 0600 and the user's, whose
    // program has ended, is removed.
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
            {QStringLiteral(".tavrel-%1-abcdefgj.part").arg(ended), 0644, false},   // not made by the program
            {QStringLiteral(".tavrel-%1-abcdefg.part").arg(ended), 0600, false},    // not its name
            {QStringLiteral("notes.txt.Ab12Cd"), 0600, false},
            {QStringLiteral("notes.txt"), 0600, false},
        };
        for (const auto &f : files)
            writePlain(dir.filePath(f.name), "plaintext of a card", f.mode);
        QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral(".tavrel-%1-folderxx.part").arg(ended))));
        QCOMPARE(ReplacingFile::removeLeftovers(dir.path()), 2);
        for (const auto &f : files)
            QVERIFY2(QFileInfo::exists(dir.filePath(f.name)) != f.removed, qPrintable(f.name));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral(".tavrel-%1-folderxx.part").arg(ended))).isDir());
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
