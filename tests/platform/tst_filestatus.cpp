#include "FoldingFolder.h"
#include "platform/FileStatus.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/SecretBytes.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

// The card store's files are known by device and inode, and by their names
// in the store's folder, as the system resolves a path: never by its text.
class FileStatusTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString at(const QString &name) const { return m_dir.filePath(name); }
    bool write(const QString &name, const QByteArray &bytes = "x")
    {
        QFile file(at(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    bool link(const QString &target, const QString &name) { return QFile::link(target, at(name)); }

private slots:
    void initTestCase()
    {
        // data/store with a journal beside it; user/ holds the user's files,
        // a link into data/sub, and links to the store's files.
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("data/sub")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("user/deep")));
        QVERIFY(write(QStringLiteral("data/store")) && write(QStringLiteral("data/store-journal")));
        QVERIFY(write(QStringLiteral("data/store.txt")) && write(QStringLiteral("user/store")));
        QCOMPARE(::link(QFile::encodeName(at(QStringLiteral("data/store"))).constData(),
                        QFile::encodeName(at(QStringLiteral("data/hard"))).constData()),
                 0);
        QVERIFY(link(at(QStringLiteral("data/store")), QStringLiteral("user/symlink")));
        QVERIFY(link(at(QStringLiteral("data/store-journal")), QStringLiteral("user/journal-link")));
        QVERIFY(link(at(QStringLiteral("data")), QStringLiteral("user/data-link")));
        QVERIFY(link(at(QStringLiteral("data/sub")), QStringLiteral("user/into-data")));
        QVERIFY(link(at(QStringLiteral("user/deep")), QStringLiteral("data/out")));
    }

    void theStoresFilesByPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("held");
        const auto row = [](const char *name, const char *path, bool held) {
            QTest::newRow(name) << QString::fromLatin1(path) << held;
        };
        row("the store", "data/store", true);
        row("a hard link", "data/hard", true);
        row("a symbolic link", "user/symlink", true);
        row("its journal", "data/store-journal", true);
        row("a link to its journal", "user/journal-link", true);
        row("its WAL, not there", "data/store-wal", true);
        row("its shared memory, not there", "data/store-shm", true);
        row("its WAL in other letters", "data/STORE-Wal", true);
        row("through a linked folder", "user/data-link/store-wal", true);
        // ".." after a link is the link target's parent, whatever the text says.
        row("'..' after a link into its folder", "user/into-data/../store", true);
        row("'..' after a link out of its folder", "data/out/../store", false);
        row("another name beside it", "data/store.txt", false);
        row("a name it does not keep", "data/store-other", false);
        row("its name elsewhere", "user/store", false);
        row("a companion's name elsewhere", "user/store-wal", false);
    }

    void theStoresFilesByPath()
    {
        QFETCH(QString, path);
        QFETCH(bool, held);
        const FileStatus::StoreFiles files({at(QStringLiteral("data/store"))});
        QCOMPARE(files.holdsPath(at(path)), held);
        QVERIFY(!FileStatus::StoreFiles().holdsPath(at(path)));
    }

    // One file is one device and one inode: the inode alone names a file on
    // any other file system too.
    void anIdentityIsDeviceAndInode()
    {
        const FileStatus::StoreFiles files({at(QStringLiteral("data/store"))});
        const std::optional<FileStatus::Identity> store = FileStatus::identityOf(at(QStringLiteral("data/store")));
        const std::optional<FileStatus::Identity> folder = FileStatus::identityOf(at(QStringLiteral("data")));
        QVERIFY(store && folder);
        QVERIFY(files.holds(*store));
        QVERIFY(!files.holds({store->device + 1, store->inode}));
    }

    // A name in the store's folder is the store's when it is the store's
    // name with or without a companion's suffix, in any letter case, or when
    // the folder finds the store's file for its part before the suffix: a
    // folder that compares names decomposed and case-folded takes
    // "CAFE\u0301.DB-JOURNAL" for the journal of "Café.db", which has no
    // file between two writes.
    void aNameIsTheStoresAsTheFolderFindsIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("held");         // in a folder that tells every name apart
        QTest::addColumn<bool>("heldIfFolded"); // in a casefold folder
        const auto row = [](const char *tag, const QString &name, bool held, bool heldIfFolded) {
            QTest::newRow(tag) << name << held << heldIfFolded;
        };
        row("the store", QStringLiteral("Caf\u00e9.db"), true, true);
        row("its journal, not there", QStringLiteral("Caf\u00e9.db-journal"), true, true);
        row("its WAL in capitals", QStringLiteral("CAF\u00c9.DB-WAL"), true, true);
        row("its shm with a long s", QStringLiteral("Caf\u00e9.db-\u017fhm"), true, true);
        row("its journal, decomposed, in capitals", QStringLiteral("CAFE\u0301.DB-JOURNAL"), false, true);
        row("the store, decomposed", QStringLiteral("Cafe\u0301.db"), false, true);
        row("another name", QStringLiteral("Caf\u00e9.db-journal.txt"), false, false);
        row("another store's journal", QStringLiteral("other.db-journal"), false, false);
    }

    void aNameIsTheStoresAsTheFolderFindsIt()
    {
        QFETCH(QString, name);
        QFETCH(bool, held);
        QFETCH(bool, heldIfFolded);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("named")));
        const QString store = at(QStringLiteral("named/Caf\u00e9.db"));
        QVERIFY(write(QStringLiteral("named/Caf\u00e9.db")) && write(QStringLiteral("named/other.db")));
        const FileStatus::StoreFiles files({store});
        const int folder = ::open(QFile::encodeName(at(QStringLiteral("named"))).constData(), O_PATH | O_DIRECTORY);
        const int elsewhere = ::open(QFile::encodeName(at(QStringLiteral("user"))).constData(), O_PATH | O_DIRECTORY);
        const auto closing = qScopeGuard([&] {
            ::close(folder);
            ::close(elsewhere);
        });
        QVERIFY(folder >= 0 && elsewhere >= 0);
        QCOMPARE(files.holdsName(folder, name), held);
        QCOMPARE(files.holdsPath(at(QStringLiteral("named/")) + name), held);
        {
            const FoldingFolders folding;
            QCOMPARE(files.holdsName(folder, name), heldIfFolded);
            QCOMPARE(files.holdsPath(at(QStringLiteral("named/")) + name), heldIfFolded);
            QVERIFY(!files.holdsName(elsewhere, name));
        }
    }

    // A store whose path is a link: SQLite opens the link's target and keeps
    // its companions beside it, so they are the store's files too, named
    // after the target as the system resolves it now and as SQLite named it
    // at the opening (the link may be changed since); the link's own
    // companion names stay refused.
    void aLinkedStoresFilesLieBesideItsTarget_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("held");
        QTest::newRow("the target") << "far/real.db" << true;
        QTest::newRow("the target's journal, made by SQLite") << "far/real.db-journal" << true;
        QTest::newRow("the target's WAL, not there") << "far/real.db-wal" << true;
        QTest::newRow("a hard link to the target's journal") << "user/journal-hard" << true;
        QTest::newRow("the link's journal name") << "data/linked-journal" << true;
        QTest::newRow("the link's shared memory name") << "data/linked-shm" << true;
        QTest::newRow("another name beside the target") << "far/real.db.txt" << false;
    }

    void aLinkedStoresFilesLieBesideItsTarget()
    {
        QFETCH(QString, path);
        QFETCH(bool, held);
        const SecretBytes key("aes256:ABCDEF", 13);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("far")));
        if (!QFile::exists(at(QStringLiteral("far/real.db")))) {
            Database made;
            made.setDatabaseFile(at(QStringLiteral("far/real.db")));
            made.setEncryptionKey(key);
            made.createDatabase();
            QVERIFY(write(QStringLiteral("far/other.db")));
        }
        QFile::remove(at(QStringLiteral("data/linked")));
        QVERIFY(link(at(QStringLiteral("far/real.db")), QStringLiteral("data/linked")));
        Database db;
        db.setDatabaseFile(at(QStringLiteral("data/linked")));
        db.setEncryptionKey(key);
        QVERIFY(db.connect());
        QCOMPARE(db.openedFile(), at(QStringLiteral("far/real.db")));
        // A write under way: its journal is beside the target, not the link.
        db.execute(QStringLiteral("BEGIN;"));
        const auto rollback = qScopeGuard([&] { db.rollback(); });
        db.execute(QStringLiteral("CREATE TABLE t (x);"));
        QVERIFY(QFile::exists(at(QStringLiteral("far/real.db-journal"))));
        QVERIFY(!QFile::exists(at(QStringLiteral("data/linked-journal"))));
        QFile::remove(at(QStringLiteral("user/journal-hard")));
        QCOMPARE(::link(QFile::encodeName(at(QStringLiteral("far/real.db-journal"))).constData(),
                        QFile::encodeName(at(QStringLiteral("user/journal-hard"))).constData()),
                 0);
        const auto unlinkHard = qScopeGuard([&] { QFile::remove(at(QStringLiteral("user/journal-hard"))); });

        // As the system resolves the link now.
        QCOMPARE(FileStatus::StoreFiles({db.databaseFile()}).holdsPath(at(path)), held);
        // As SQLite named the file it opened, after the link was changed.
        QVERIFY(QFile::remove(at(QStringLiteral("data/linked"))));
        QVERIFY(link(at(QStringLiteral("far/other.db")), QStringLiteral("data/linked")));
        QCOMPARE(FileStatus::StoreFiles({db.databaseFile(), db.openedFile()}).holdsPath(at(path)), held);
    }

    // The program's folder is made where the system resolves its path.
    void aFolderIsMadeWhereTheSystemSays()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("made/x/y")));
        QVERIFY(link(at(QStringLiteral("made/x/y")), QStringLiteral("made/ln")));
        const Paths::FolderCheck check = Paths::makePrivateFolder(at(QStringLiteral("made/ln/../new/folder")));
        QCOMPARE(check.problem, Paths::FolderProblem::None);
        QVERIFY(FileStatus::isFolder(at(QStringLiteral("made/x/new/folder"))));
        QVERIFY(!QFile::exists(at(QStringLiteral("made/new"))));
        QCOMPARE(QFile::permissions(at(QStringLiteral("made/x/new/folder")))
                     & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
    }

    void aPathIsSplitAsItIs_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("lastPart");
        QTest::newRow("plain") << "/a/b.txt" << "/a" << "b.txt";
        QTest::newRow("at the root") << "/b.txt" << "/" << "b.txt";
        QTest::newRow("dots stay") << "/a/ln/../b.txt" << "/a/ln/.." << "b.txt";
        QTest::newRow("a bare name") << "b.txt" << "." << "b.txt";
    }

    void aPathIsSplitAsItIs()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(QString, lastPart);
        QCOMPARE(FileStatus::folderOf(path), folder);
        QCOMPARE(FileStatus::lastPartOf(path), lastPart);
    }
};

QObject *makeFileStatusTest()
{
    return new FileStatusTest;
}

#include "tst_filestatus.moc"
