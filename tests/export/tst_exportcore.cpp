#include "DeepFolder.h"
#include "FileProbes.h"
#include "FoldingFolder.h"
#include "StoreFixture.h"
#include "SwapAtStep.h"

#include "export/ExportContent.h"
#include "export/ExportNames.h"
#include "export/ExportSummary.h"
#include "export/ExportWriter.h"
#include "export/ListedExport.h"
#include "export/StoredNames.h"
#include "platform/Database.h"
#include "platform/FileStatus.h"
#include "platform/NativeName.h"
#include "platform/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// The export's plain pieces: hex, names, the writer, the summary, and the
// store's side (reading a card, the duplicate check, the rename) over a real
// encrypted store.
class ExportCoreTest : public QObject
{
    Q_OBJECT

private:
    // A file that the system gave another file's freed number: every look
    // by name finds `s_reused` with the number of `s_freed`; and, while
    // s_unborn, no birth time, as on a file system that keeps none.
    static inline FileStatus::Identity s_reused;
    static inline FileStatus::Identity s_freed;
    static inline bool s_unborn = false;
    static int withTheFreedNumber(int folder, const char *name, int flags, unsigned int mask, struct ::statx *found)
    {
        const int looked = ::statx(folder, name, flags, mask, found);
        if (looked == 0 && quint64(makedev(found->stx_dev_major, found->stx_dev_minor)) == s_reused.device
            && found->stx_ino == s_reused.inode)
            found->stx_ino = s_freed.inode;
        if (looked == 0 && s_unborn)
            found->stx_mask &= ~STATX_BTIME;
        return looked;
    }
    // The first card of an export, "first" to the file: its first look
    // finds the file no other card's, and it is written.
    static bool writtenFirst(ExportWriter::Folders &folders, const QString &file, const QString &card)
    {
        QString why;
        const std::optional<ExportWriter::Checked> checked =
            folders.prepareFor(file, ExportWriter::Links::Follow, &why, card);
        return checked && folders.takenBy(file, card) == std::nullopt
            && ExportWriter::writeWhole(*checked, "first").written;
    }

    // A file's identity and birth time, by its path.
    struct Made
    {
        FileStatus::Identity identity;
        std::optional<std::pair<qint64, quint32>> born;
    };
    static std::optional<Made> madeAt(const QString &path)
    {
        struct ::statx info;
        if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW,
                    STATX_BASIC_STATS | STATX_BTIME, &info)
            != 0)
            return std::nullopt;
        Made made{{quint64(makedev(info.stx_dev_major, info.stx_dev_minor)), info.stx_ino}, std::nullopt};
        if (info.stx_mask & STATX_BTIME)
            made.born = {info.stx_btime.tv_sec, info.stx_btime.tv_nsec};
        return made;
    }
    // Another program's new file at the path, which the system gives the
    // number of the file `freed` that is gone: born after it (birth times
    // come from a coarse clock, so it is made again until they differ). The
    // seam is set.
    static bool madeWithTheFreedNumber(const QString &path, const Made &freed)
    {
        const bool made = QTest::qWaitFor([&] {
            QFile file(path);
            file.remove();
            if (!file.open(QIODevice::WriteOnly) || file.write("another program's") != 17)
                return false;
            file.close();
            const std::optional<Made> now = madeAt(path);
            return now && (!freed.born || now->born != freed.born);
        });
        s_reused = FileStatus::identityOf(path).value_or(FileStatus::Identity{});
        s_freed = freed.identity;
        FileStatus::setLookUpSeam(&withTheFreedNumber);
        return made;
    }

    std::unique_ptr<StoreFixture> m_store;

    qint64 addBinary(const QString &name, const QByteArray &hex, const QByteArray &text = {})
    {
        const qint64 id = m_store->addCard(name, QStringLiteral("/p/") + name, text, QStringLiteral("Binary"));
        m_store->db().execute(QStringLiteral("UPDATE cards SET cardDataHex = ? WHERE rowID = ?;"), {hex, id});
        return id;
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // A write as an export makes one: the file checked first (a refusal is
    // the outcome's reason), then whole, or kept for placeAll().
    static ExportWriter::Outcome write(const QString &file, QByteArrayView bytes, ExportWriter::Links links,
                                       bool kept = false)
    {
        ExportWriter::Outcome refused;
        const std::optional<ExportWriter::Checked> target =
            ExportWriter::Folders().prepareFor(file, links, &refused.reason);
        if (!target)
            return refused;
        return kept ? ExportWriter::writeKept(*target, bytes) : ExportWriter::writeWhole(*target, bytes);
    }

private slots:
    void initTestCase()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
    }

    void cleanupTestCase() { m_store.reset(); }

    void init() { m_store->removeAllCards(); }

    void hexIsDecodedStrictly_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("upper case") << QByteArray("00FF41") << true << QByteArray("\x00\xff\x41", 3);
        QTest::newRow("lower case") << QByteArray("0aBc") << true << QByteArray("\x0a\xbc", 2);
        QTest::newRow("empty") << QByteArray("") << true << QByteArray();
        QTest::newRow("odd length") << QByteArray("ABC") << false << QByteArray();
        QTest::newRow("non-hex digit") << QByteArray("0G") << false << QByteArray();
        QTest::newRow("blank between") << QByteArray("0G41 Z") << false << QByteArray();
        QTest::newRow("a blank pair") << QByteArray("41  ") << false << QByteArray();
        QTest::newRow("NUL") << QByteArray("4\0", 2) << false << QByteArray();
        QTest::newRow("byte above 127") << QByteArray("4\xc1") << false << QByteArray();
        QTest::newRow("over-limit note") << QByteArray("File exceeds app's capability (100MB)") << false
                                         << QByteArray();
    }

    void hexIsDecodedStrictly()
    {
        QFETCH(QByteArray, hex);
        QFETCH(bool, valid);
        QFETCH(QByteArray, bytes);
        const std::optional<QByteArray> decoded = ExportContent::decodeHex(hex);
        QCOMPARE(decoded.has_value(), valid);
        if (valid)
            QCOMPARE(*decoded, bytes);
    }

    void everyByteValueRoundTrips()
    {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        QCOMPARE(ExportContent::decodeHex(all.toHex().toUpper()).value(), all);
        QCOMPARE(ExportContent::decodeHex(all.toHex()).value(), all);
    }

    void namesAreChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << "plan.txt" << false;
        QTest::newRow("apostrophe") << "Bob's.txt" << false;
        QTest::newRow("blanks inside") << " plan .txt" << false;
        QTest::newRow("backslash") << "a\\b" << false; // a file name on Linux and macOS
        QTest::newRow("dots in a name") << "...x" << false;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("dot") << "." << true;
        QTest::newRow("dot dot") << ".." << true;
        QTest::newRow("slash") << "a/b" << true;
        QTest::newRow("up and out") << "../x" << true;
        QTest::newRow("absolute") << "/etc/passwd" << true;
        QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << true;
    }

    void namesAreChecked()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        const QString why = ExportNames::refusal(name);
        QCOMPARE(!why.isEmpty(), refused);
        if (refused)
            QCOMPARE(why, QStringLiteral("\"%1\" cannot be used as a file name.").arg(name));
        QString fileWhy;
        const QString file = ExportNames::fileIn(QStringLiteral("/tmp/exports"), name, &fileWhy);
        QCOMPARE(file.isEmpty(), refused);
        if (!refused)
            QCOMPARE(file, QStringLiteral("/tmp/exports/") + name);
        else
            QCOMPARE(fileWhy, why);
    }

    void aLinkIsRefusedOrFollowedAsAsked()
    {
        QTemporaryDir dir;
        const QString outside = dir.filePath(QStringLiteral("outside.txt"));
        QVERIFY(QFile(outside).open(QIODevice::WriteOnly));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("exports"))));
        QVERIFY(QFile::link(outside, dir.filePath(QStringLiteral("exports/link.txt"))));
        const QString link = dir.filePath(QStringLiteral("exports/link.txt"));
        const ExportWriter::Outcome refused = write(link, "new", ExportWriter::Links::Refuse);
        QVERIFY(!refused.written);
        QCOMPARE(refused.reason, QStringLiteral("a link of that name is in the export folder."));
        QCOMPARE(readAll(outside), QByteArray());
        QVERIFY(QFileInfo(link).isSymLink());
        // Followed where the link is the file meant (an original imported through it).
        QVERIFY(write(link, "new", ExportWriter::Links::Follow).written);
        QCOMPARE(readAll(outside), QByteArray("new"));
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // No write goes to the card store's file, whatever path leads to it, in
    // the export folder or back at an original location: it is refused, and
    // named, before anything is made.
    void noWriteGoesToTheCardStore_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<ExportWriter::Links>("links");
        QTest::newRow("the store's own path") << "store" << ExportWriter::Links::Follow;
        QTest::newRow("a hard link to it") << "hard" << ExportWriter::Links::Follow;
        QTest::newRow("a symbolic link to it") << "symbolic" << ExportWriter::Links::Follow;
        QTest::newRow("a hard link to it in the export folder") << "hard" << ExportWriter::Links::Refuse;
        QTest::newRow("a symbolic link to it in the export folder") << "symbolic" << ExportWriter::Links::Refuse;
    }

    void noWriteGoesToTheCardStore()
    {
        QFETCH(QString, way);
        QFETCH(ExportWriter::Links, links);
        m_store->addCard(QStringLiteral("kept.txt"), QStringLiteral("/p/kept.txt"), "kept");
        const QString store = m_store->app->databaseFile();
        // Beside the store's folder, on its file system.
        const QString folder = m_store->m_home.filePath(QStringLiteral("exports"));
        QVERIFY(QDir().mkpath(folder));
        QString file = store;
        if (way != QLatin1String("store")) {
            file = QDir(folder).filePath(QStringLiteral("notes.db"));
            QFile::remove(file);
            QVERIFY(way == QLatin1String("hard")
                        ? ::link(QFile::encodeName(store).constData(), QFile::encodeName(file).constData()) == 0
                        : QFile::link(store, file));
        }
        const auto entries = [](const QString &in) {
            return QDir(in).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        };
        const QStringList storeFolder = entries(QFileInfo(store).absolutePath());
        const QStringList linkFolder = entries(folder);
        const std::optional<FileStatus::Identity> identity = FileStatus::identityOf(store);
        QVERIFY(identity);

        const ExportWriter::Outcome outcome = write(file, "not a store", links);
        QVERIFY(!outcome.written);
        QCOMPARE(outcome.reason, QStringLiteral("%1 is the card store, which an export never writes over.").arg(file));
        QVERIFY(FileStatus::identityOf(store) == identity);
        QCOMPARE(entries(QFileInfo(store).absolutePath()), storeFolder);
        QCOMPARE(entries(folder), linkFolder);
        QCOMPARE(m_store->db().selectValue(QStringLiteral("select count(*) from cards;")).toLongLong(), 1);
        if (file != store)
            QVERIFY(QFile::remove(file));
    }

    void storedPathParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "/Volumes/Data/Notes/plan.txt" << "plan-2.txt" << "/Volumes/Data/Notes/"
                               << "/Volumes/Data/Notes/plan-2.txt";
        QTest::newRow("blanks kept in the shown path") << "/N/plan.txt" << " plan-2.txt " << "/N/" << "/N/ plan-2.txt ";
        QTest::newRow("only a first slash") << "/plan.txt" << "other.txt" << "/" << "/plan.txt";
        QTest::newRow("no slash") << "plan.txt" << "other.txt" << "" << "plan.txt";
        QTest::newRow("ends in slash") << "/a/b/" << "x" << "/a/b/" << "/a/b/x";
        QTest::newRow("empty") << "" << "x" << "" << "";
    }

    void storedPathParts()
    {
        QFETCH(QString, path);
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        QFETCH(QString, shown);
        QCOMPARE(ExportNames::folderOfStoredPath(path), folder);
        QCOMPARE(ExportNames::withLastPart(path, typed), shown);
    }

    // Where a card goes back to: only computed here, nothing is written.
    void theOriginalTargetRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("missing");
        const QString here = QDir::tempPath();
        const auto notAbsolute = [](const QString &path) {
            return QStringLiteral("\"%1\" is not an absolute path.").arg(path);
        };
        QTest::newRow("stored name") << here + "/plan.txt" << "plan.txt" << here + "/plan.txt" << "" << false;
        QTest::newRow("another name in the folder") << here + "/plan.txt" << "other.txt" << here + "/other.txt" << ""
                                                    << false;
        QTest::newRow("only a first slash") << "/plan.txt" << "other.txt" << "/other.txt" << "" << false;
        QTest::newRow("relative") << "notes/plan.txt" << "plan.txt" << "" << notAbsolute("notes/plan.txt") << false;
        QTest::newRow("no slash") << "plan.txt" << "plan.txt" << "" << notAbsolute("plan.txt") << false;
        const auto dots = [](const QString &path) {
            return QStringLiteral("\"%1\" holds \".\" or \"..\" parts.").arg(path);
        };
        QTest::newRow("dot dot") << here + "/a/../plan.txt" << "plan.txt" << "" << dots(here + "/a/../plan.txt")
                                 << false;
        QTest::newRow("dot") << here + "/./plan.txt" << "plan.txt" << "" << dots(here + "/./plan.txt") << false;
        QTest::newRow("relative with dot dot") << "../plan.txt" << "plan.txt" << "" << notAbsolute("../plan.txt")
                                               << false;
        QTest::newRow("name with a slash") << here + "/plan.txt" << "a/b" << ""
                                           << "\"a/b\" cannot be used as a file name." << false;
        QTest::newRow("name dot dot") << here + "/plan.txt" << ".." << ""
                                      << "\"..\" cannot be used as a file name." << false;
        QTest::newRow("missing folder")
            << here + "/tavrel-no-such-folder/plan.txt" << "plan.txt" << ""
            << "\"plan.txt\" was not exported: the folder " + here + "/tavrel-no-such-folder/ does not exist."
            << true;
    }

    void theOriginalTargetRule()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        QFETCH(bool, missing);
        const ListedExport::Target target = ListedExport::originalTarget(path, name);
        QCOMPARE(target.file, file);
        QCOMPARE(target.refusal, refusal);
        QCOMPARE(target.pathNotFound.isEmpty(), !missing);
        if (missing)
            QCOMPARE(target.pathNotFound, QStringLiteral("Path does not exist.\r\n File not exported.\r\n")
                                              + QDir::tempPath() + QStringLiteral("/tavrel-no-such-folder/plan.txt"));
    }

    void writerReplacesWholeOrNothing()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("f.bin"));
        QVERIFY(write(file, QByteArray(5000, 'a'), ExportWriter::Links::Refuse).written);
        // A shorter file replaces a longer one whole.
        QVERIFY(write(file, QByteArray("\x00\xff\x41", 3), ExportWriter::Links::Refuse).written);
        QCOMPARE(readAll(file), QByteArray("\x00\xff\x41", 3));
        QVERIFY(write(file, QByteArray(), ExportWriter::Links::Refuse).written);
        QCOMPARE(readAll(file), QByteArray());

        // A folder of that name is left as it is.
        const QString folder = dir.filePath(QStringLiteral("taken"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/inner")));
        const ExportWriter::Outcome outcome = write(folder, "x", ExportWriter::Links::Refuse);
        QVERIFY(!outcome.written);
        QCOMPARE(outcome.reason, QStringLiteral("a folder of that name is in the way."));
        QVERIFY(QFileInfo(folder + QStringLiteral("/inner")).isDir());
        // A missing folder: nothing written, the cause told.
        const ExportWriter::Outcome missing = write(dir.filePath(QStringLiteral("no/f")), "x", ExportWriter::Links::Refuse);
        QVERIFY(!missing.written);
        QVERIFY(missing.reason.startsWith(QStringLiteral("the file could not be created: ")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("f.bin")});
    }

    // Back to a path a few bytes short of the system's limit, whole or in a
    // batch: each arrives byte for byte; a placing that fails leaves what was
    // there and no temporary.
    void aPathNearTheLimitArrivesWhole()
    {
        QTemporaryDir dir;
        const QString folder = makeDeepFolder(dir.path(), PATH_MAX - 6 - 2);
        QVERIFY(!folder.isEmpty());
        const QString file = folder + QStringLiteral("/a");
        QCOMPARE(QFile::encodeName(file).size(), PATH_MAX - 6);
        const QByteArray first("\x00\xff\r\nfirst", 9);
        const ExportWriter::Outcome whole = write(file, first, ExportWriter::Links::Follow);
        QVERIFY2(whole.written, qPrintable(whole.reason));
        QCOMPARE(readAll(file), first);

        const QString other = folder + QStringLiteral("/b");
        ExportWriter::Outcome again = write(file, QByteArray(70000, 'x'), ExportWriter::Links::Follow, true);
        ExportWriter::Outcome blocked = write(other, "b", ExportWriter::Links::Follow, true);
        QVERIFY2(again.kept && blocked.kept, qPrintable(again.reason + blocked.reason));
        QVERIFY(QDir().mkdir(other)); // takes the name before the placing
        QList<ExportWriter::Outcome *> batch{&again, &blocked};
        ExportWriter::placeAll(batch);
        QVERIFY2(again.written, qPrintable(again.reason));
        QCOMPARE(readAll(file), QByteArray(70000, 'x'));
        QVERIFY(!blocked.written);
        QCOMPARE(blocked.reason, ExportWriter::folderRefusal()); // as the first look tells it
        QVERIFY(QFileInfo(other).isDir());
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    void summaryTellsEveryFailureInOrder()
    {
        ExportSummary none;
        none.addCard();
        QCOMPARE(none.bannerText(), QStringLiteral("Export complete. Click me to close."));
        QCOMPARE(none.failureList(), QString());

        ExportSummary summary;
        for (int i = 0; i < 30; ++i)
            summary.addCard();
        // Failures arrive out of order (writes end when they end).
        for (int order : {5, 1, 24, 3, 0, 22, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23})
            summary.addFailure(order, ExportSummary::failureLine(QStringLiteral("n%1").arg(order),
                                                                 QStringLiteral("why.")));
        QCOMPARE(summary.bannerText(), QStringLiteral("Export finished: 25 of 30 cards not exported. Click me to close."));
        // The box's list and its details name every one, whole, in order: the
        // box shows what its screen holds and counts the others.
        const QStringList lines = summary.failureList().split(QLatin1Char('\n'));
        const QStringList every = summary.detailsText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 25);
        QCOMPARE(every, lines);
        for (int order = 0; order < 25; ++order)
            QCOMPARE(every.at(order), ExportSummary::failureLine(QStringLiteral("n%1").arg(order), QStringLiteral("why.")));

        // A long line is whole in the list and in the details.
        const QString deep = QStringLiteral("/home/someone") + QStringLiteral("/folder").repeated(40);
        const QString withPath = ExportSummary::failureLine(
            QStringLiteral("notes.txt"), QStringLiteral("the file could not be saved: No space left on device."),
            deep + QStringLiteral("/notes.txt"));
        ExportSummary longLine;
        longLine.addCard();
        longLine.addFailure(0, withPath);
        QCOMPARE(longLine.failureList(), withPath);
        QCOMPARE(longLine.detailsText(), withPath);

        // Lines told together at the run's end take their places among those
        // told before.
        ExportSummary late;
        for (int order : {4, 0, 2})
            late.addFailure(order, QString::number(order));
        late.addFailures({{1, QStringLiteral("1")}, {3, QStringLiteral("3")}, {5, QStringLiteral("5")}});
        QCOMPARE(late.failureList(), QStringLiteral("0\n1\n2\n3\n4\n5"));
    }

    // The write checks the file's name once more through the folder's handle
    // it holds, just before the rename: a folder swapped for a link to the
    // store's folder after the check (before the temporary is made in it),
    // or a link to the store put at the name, is refused there; so is a link
    // to the store put at the name after that last look, which the exchange
    // takes from the name and puts back. The store is the same file, whole,
    // and the outcome names the file.
    void theNameIsCheckedAgainAtTheRename_data()
    {
        QTest::addColumn<int>("step"); // where the swap is made
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept"); // placed with placeAll(), as a listed run does
        const int opening = int(ReplacingFile::PlacingStep::Opening);
        const int renaming = int(ReplacingFile::PlacingStep::Renaming);
        QTest::newRow("the folder swapped: the store's name") << opening << "tavrelV3a" << false;
        QTest::newRow("the folder swapped: the journal's name, placed in a batch")
            << opening << "tavrelV3a-journal" << true;
        QTest::newRow("the folder swapped: the WAL's name") << opening << "tavrelV3a-wal" << false;
        QTest::newRow("a hard link to the store put at the name") << renaming << "notes.db" << false;
        QTest::newRow("a hard link to the store put at the name, placed in a batch") << renaming << "notes.db" << true;
        const int exchanging = int(ReplacingFile::PlacingStep::Exchanging);
        QTest::newRow("a hard link to the store put at the name after the last look") << exchanging << "notes.db"
                                                                                      << false;
        QTest::newRow("a hard link to the store put at the name after the last look, placed in a batch")
            << exchanging << "notes.db" << true;
    }

    void theNameIsCheckedAgainAtTheRename()
    {
        QFETCH(int, step);
        QFETCH(QString, name);
        QFETCH(bool, kept);
        m_store->addCard(QStringLiteral("kept.txt"), QStringLiteral("/p/kept.txt"), "kept");
        const QString store = m_store->app->databaseFile();
        QCOMPARE(FileStatus::lastPartOf(store), QStringLiteral("tavrelV3a"));
        const QString storeFolder = FileStatus::folderOf(store);
        // A folder of the user's beside the store's, on its file system.
        const QString folder = m_store->m_home.filePath(QStringLiteral("X"));
        const QString file = folder + QLatin1Char('/') + name;
        QVERIFY(QDir().mkpath(folder));
        QFile decoy(file);
        QVERIFY(decoy.open(QIODevice::WriteOnly));
        QCOMPARE(decoy.write("decoy"), 5);
        decoy.close();
        const auto entries = [](const QString &in) {
            return QDir(in).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        };
        const QStringList besideStore = entries(storeFolder);
        const std::optional<FileStatus::Identity> identity = FileStatus::identityOf(store);
        const FileStatus::Status status = FileStatus::of(store);
        QVERIFY(identity);
        const QString moved = m_store->m_home.filePath(QStringLiteral("X.moved"));
        const auto cleanUp = qScopeGuard([&] {
            QFile::remove(folder); // the link, when it is one
            QDir(folder).removeRecursively();
            QDir(moved).removeRecursively();
        });

        // Checked while X is a folder of plain files.
        QString why;
        const std::optional<ExportWriter::Checked> checked =
            ExportWriter::Folders().prepareFor(file, ExportWriter::Links::Follow, &why);
        QVERIFY2(checked, qPrintable(why));
        const auto at = ReplacingFile::PlacingStep(step);
        const SwapAtStep swap(at, [&] {
            if (at == ReplacingFile::PlacingStep::Opening)
                return QFile::rename(folder, moved) && QFile::link(storeFolder, folder);
            return QFile::remove(file)
                && ::link(QFile::encodeName(store).constData(), QFile::encodeName(file).constData()) == 0;
        });
        ExportWriter::Outcome outcome;
        if (kept) {
            outcome = ExportWriter::writeKept(*checked, "not a store");
            QVERIFY2(outcome.kept, qPrintable(outcome.reason));
            QList<ExportWriter::Outcome *> batch{&outcome};
            ExportWriter::placeAll(batch);
        } else {
            outcome = ExportWriter::writeWhole(*checked, "not a store");
        }
        QVERIFY(swap.made());
        QVERIFY(!outcome.written);
        QCOMPARE(outcome.reason, QStringLiteral("%1 is the card store, which an export never writes over.").arg(file));
        QVERIFY(FileStatus::identityOf(store) == identity);
        QCOMPARE(FileStatus::of(store).size, status.size);
        QCOMPARE(FileStatus::of(store).modifiedMs, status.modifiedMs);
        QCOMPARE(entries(storeFolder), besideStore); // no temporary, no companion made
        Database again;
        again.setDatabaseFile(store);
        again.setEncryptionKey(m_store->app->databaseKey());
        QVERIFY(again.connect());
        QCOMPARE(again.selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        QCOMPARE(again.selectValue(QStringLiteral("select count(*) from cards;")).toLongLong(), 1);
    }

    // Two names are one file when the folder says so. In a folder that finds
    // names decomposed and fully case-folded, the second of two writes of one
    // export whose names it takes for one file is refused at the rename and
    // names the card the first was written for; names that differ in letter
    // case only are known to be one already at the first look (its identity).
    // Where names are told apart, both are written.
    void namesTheFolderTakesForOneAreOneFile_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("oneAtTheFirstLook"); // in the folding folder
        QTest::newRow("letter case") << QStringLiteral("Same.txt") << QStringLiteral("same.txt") << true;
        QTest::newRow("a sharp s") << QStringLiteral("Stra\u00dfe.txt") << QStringLiteral("STRASSE.txt") << false;
        QTest::newRow("composed and decomposed") << QStringLiteral("caf\u00e9.txt") << QStringLiteral("cafe\u0301.txt")
                                                 << false;
        QTest::newRow("a ligature") << QStringLiteral("\uFB01le.txt") << QStringLiteral("FILE.txt") << false;
    }

    void namesTheFolderTakesForOneAreOneFile()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, oneAtTheFirstLook);
        QTemporaryDir dir;
        for (const bool folding : {false, true}) {
            const QString folder = dir.filePath(folding ? QStringLiteral("folding") : QStringLiteral("apart"));
            QVERIFY(QDir().mkpath(folder));
            std::optional<FoldingFolders> folds;
            if (folding)
                folds.emplace();
            ExportWriter::Folders folders;
            const QString one = folder + QLatin1Char('/') + first;
            const QString two = folder + QLatin1Char('/') + second;
            QCOMPARE(folders.identity(one) == folders.identity(two), folding && oneAtTheFirstLook);
            QString why;
            const std::optional<ExportWriter::Checked> checkedOne =
                folders.prepareFor(one, ExportWriter::Links::Follow, &why, QStringLiteral("/cards/one"));
            QVERIFY2(checkedOne, qPrintable(why));
            QVERIFY(ExportWriter::writeWhole(*checkedOne, "first").written);
            const std::optional<ExportWriter::Checked> checkedTwo =
                folders.prepareFor(two, ExportWriter::Links::Follow, &why, QStringLiteral("/cards/two"));
            QVERIFY2(checkedTwo, qPrintable(why));
            const ExportWriter::Outcome outcome = ExportWriter::writeWhole(*checkedTwo, "second");
            QCOMPARE(outcome.written, !folding);
            QCOMPARE(readAll(one), QByteArray("first"));
            if (folding) {
                QCOMPARE(outcome.sameFileAs, QStringLiteral("/cards/one"));
                QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                         QStringList{first});
            } else {
                QCOMPARE(readAll(two), QByteArray("second"));
            }
        }
    }

    // A file this export placed is another card's only while it is still
    // that file: born when it was (where no birth time is kept, while it is
    // at the name where it was placed). Another program removes the first
    // card's file and makes one at the second card's path, which the system
    // gives the freed number (and links it at the first card's name too,
    // where the number and the name would tell the first card's file): the
    // second card is written, whether its first look comes before that or
    // after. A hard link to the placed file made at that path is the first
    // card's file still, told at either look.
    void aPlacedFileIsACardsOnlyWhileAtItsName_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("firstLookAfter"); // the second card's first look comes after the change
        QTest::addColumn<bool>("unborn");
        for (const bool after : {false, true}) {
            const char *when = after ? "after" : "before";
            QTest::addRow("its number given to a new file, first looked at %s", when) << "reused" << after << false;
            QTest::addRow("its number given to a new file at both names, first looked at %s", when)
                << "reused at both" << after << false;
            QTest::addRow("a hard link to it, first looked at %s", when) << "hard link" << after << false;
            QTest::addRow("its number given to a new file, first looked at %s, no birth times kept", when)
                << "reused" << after << true;
        }
    }

    void aPlacedFileIsACardsOnlyWhileAtItsName()
    {
        QFETCH(QString, change);
        QFETCH(bool, firstLookAfter);
        QFETCH(bool, unborn);
        const bool reused = change != QLatin1String("hard link");
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("IRA.txt"));
        const QString second = dir.filePath(QStringLiteral("IRB.txt"));
        ExportWriter::Folders folders;
        QString why;
        QVERIFY(writtenFirst(folders, first, QStringLiteral("/cards/IRA.txt")));

        std::optional<ExportWriter::Checked> checkedSecond;
        std::optional<QString> takenAtTheFirstLook;
        const auto firstLook = [&] {
            checkedSecond =
                folders.prepareFor(second, ExportWriter::Links::Follow, &why, QStringLiteral("/cards/IRB.txt"));
            takenAtTheFirstLook = folders.takenBy(second, QStringLiteral("/cards/IRB.txt"));
        };
        if (!firstLookAfter)
            firstLook();
        const auto unseam = qScopeGuard([] {
            FileStatus::setLookUpSeam(nullptr);
            s_unborn = false;
        });
        if (reused) {
            // As the system would give it: the freed number, seen by every look.
            const std::optional<Made> placed = madeAt(first);
            QVERIFY(placed && QFile::remove(first));
            QVERIFY(madeWithTheFreedNumber(second, *placed));
            s_unborn = unborn;
            if (change == QLatin1String("reused at both"))
                QCOMPARE(::link(QFile::encodeName(second).constData(), QFile::encodeName(first).constData()), 0);
        } else {
            QCOMPARE(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
        }
        if (firstLookAfter)
            firstLook();
        QVERIFY2(checkedSecond, qPrintable(why));
        QCOMPARE(takenAtTheFirstLook,
                 reused || !firstLookAfter ? std::nullopt : std::optional<QString>(QStringLiteral("/cards/IRA.txt")));
        const ExportWriter::Outcome outcome = ExportWriter::writeWhole(*checkedSecond, "second");
        QCOMPARE(outcome.written, reused);
        QCOMPARE(outcome.sameFileAs, reused ? QString() : QStringLiteral("/cards/IRA.txt"));
        QCOMPARE(readAll(second), reused ? QByteArray("second") : QByteArray("first"));
        if (change == QLatin1String("reused at both"))
            QCOMPARE(readAll(first), QByteArray("another program's"));
    }

    // The existing file that a card's name leads to at its first look is
    // that card's for the whole run, wherever its names lead later: a hard
    // link to it at a later card's path is told by the first card after its
    // own name led to the file written for it. A new file that the system
    // gave its number once the first card's write took its last name is no
    // card's. So also where no birth time is kept (the number tells it,
    // unless a write of the run took that file's last name).
    void anExistingFileIsTheFirstCardsForTheWholeRun_data()
    {
        QTest::addColumn<bool>("linked"); // else its number given to a new file
        QTest::addColumn<bool>("unborn");
        for (const bool unborn : {false, true}) {
            const char *births = unborn ? ", no birth times kept" : "";
            QTest::addRow("a hard link to it%s", births) << true << unborn;
            QTest::addRow("its number given to a new file%s", births) << false << unborn;
        }
    }

    void anExistingFileIsTheFirstCardsForTheWholeRun()
    {
        QFETCH(bool, linked);
        QFETCH(bool, unborn);
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("EXA.txt"));
        const QString second = dir.filePath(QStringLiteral("EXB.txt"));
        QFile existing(first);
        QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("the original") == 12);
        existing.close();
        if (linked)
            QCOMPARE(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
        const std::optional<Made> original = madeAt(first);
        QVERIFY(original);
        s_unborn = unborn;
        s_reused = {};
        FileStatus::setLookUpSeam(&withTheFreedNumber);
        const auto unseam = qScopeGuard([] {
            FileStatus::setLookUpSeam(nullptr);
            s_unborn = false;
        });
        ExportWriter::Folders folders;
        // Unless linked, the write takes the original's last name: its number is free.
        QVERIFY(writtenFirst(folders, first, QStringLiteral("/cards/EXA.txt")));
        if (!linked)
            QVERIFY(madeWithTheFreedNumber(second, *original));
        QCOMPARE(folders.takenBy(second, QStringLiteral("/cards/EXB.txt")),
                 linked ? std::optional<QString>(QStringLiteral("/cards/EXA.txt")) : std::nullopt);
        QCOMPARE(readAll(first), QByteArray("first"));
    }

    // A kept temporary is looked at again before it takes its name: one
    // that another program swapped for a link to the store is not opened as
    // a file (closing that descriptor would end the process's locks on the
    // store, here a second connection's read lock), and not placed.
    void aTemporarySwappedForTheStoreIsNotOpened()
    {
        const QString store = m_store->app->databaseFile();
        const QString folder = m_store->m_home.filePath(QStringLiteral("T"));
        QVERIFY(QDir().mkpath(folder));
        const auto cleanUp = qScopeGuard([&] { QDir(folder).removeRecursively(); });
        QString why;
        const std::optional<ExportWriter::Checked> checked =
            ExportWriter::Folders().prepareFor(folder + QStringLiteral("/notes.txt"), ExportWriter::Links::Follow, &why);
        QVERIFY2(checked, qPrintable(why));
        ExportWriter::Outcome outcome = ExportWriter::writeKept(*checked, "not a store");
        QVERIFY2(outcome.kept, qPrintable(outcome.reason));
        const QString temporary = outcome.kept->temporaryPath();
        QVERIFY(QFile::remove(temporary));
        QCOMPARE(::link(QFile::encodeName(store).constData(), QFile::encodeName(temporary).constData()), 0);

        Database reader;
        reader.setDatabaseFile(store);
        reader.setEncryptionKey(m_store->app->databaseKey());
        QVERIFY(reader.connect());
        reader.execute(QStringLiteral("BEGIN;"));
        reader.selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master;"));
        QVERIFY(sharedLockSeenElsewhere(store));
        QList<ExportWriter::Outcome *> batch{&outcome};
        ExportWriter::placeAll(batch);
        QVERIFY(sharedLockSeenElsewhere(store));
        reader.rollback();
        QVERIFY(!outcome.written);
        QVERIFY2(outcome.reason.contains(QStringLiteral("replaced")), qPrintable(outcome.reason));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/notes.txt")));
        QVERIFY(FileStatus::identityOf(temporary) == FileStatus::identityOf(store));
        QCOMPARE(reader.selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    }

    void cardsAreReadAsStored_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QVariant>("hex");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("content");
        using S = ExportContent::Card::Status;
        const QByteArray odd("\xe9\r\n\x00\x41\r", 6);
        QTest::newRow("text: Latin-1, CR LF, NUL") << "Text" << QVariant(odd) << QVariant() << int(S::Ready) << odd;
        QTest::newRow("text: LF") << "Text" << QVariant(QByteArray("a\nb\n")) << QVariant() << int(S::Ready)
                                  << QByteArray("a\nb\n");
        QTest::newRow("text: empty") << "Text" << QVariant(QByteArray("")) << QVariant() << int(S::Ready)
                                     << QByteArray();
        QTest::newRow("text: NULL") << "Text" << QVariant() << QVariant() << int(S::Ready) << QByteArray();
        QTest::newRow("text: type in capitals") << "TEXT" << QVariant(QByteArray("x")) << QVariant(QByteArray("4142"))
                                                << int(S::Ready) << QByteArray("x");
        QTest::newRow("binary") << "Binary" << QVariant() << QVariant(QByteArray("00FF41")) << int(S::Ready)
                                << QByteArray("\x00\xff\x41", 3);
        QTest::newRow("binary: empty hex") << "Binary" << QVariant() << QVariant(QByteArray("")) << int(S::Ready)
                                           << QByteArray();
        QTest::newRow("binary with text: only its bytes")
            << "binary" << QVariant(QByteArray("edited text")) << QVariant(QByteArray("4142")) << int(S::Ready)
            << QByteArray("AB");
        QTest::newRow("binary: odd hex") << "Binary" << QVariant() << QVariant(QByteArray("ABC")) << int(S::NotHex)
                                         << QByteArray();
        QTest::newRow("binary: over-limit note")
            << "Binary" << QVariant() << QVariant(QByteArray("File exceeds app's capability (100MB)"))
            << int(S::OverLimit) << QByteArray();
        QTest::newRow("folder") << "FOLDER" << QVariant() << QVariant() << int(S::Folder) << QByteArray();
        QTest::newRow("other type") << "Picture" << QVariant(QByteArray("x")) << QVariant() << int(S::OtherType)
                                    << QByteArray();
    }

    void cardsAreReadAsStored()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, text);
        QFETCH(QVariant, hex);
        QFETCH(int, status);
        QFETCH(QByteArray, content);
        const qint64 id = m_store->addCard(QStringLiteral("c.bin"), QStringLiteral("/p/c.bin"), {}, type);
        m_store->db().execute(QStringLiteral("UPDATE cards SET cardDataText = ?, cardDataHex = ? WHERE rowID = ?;"),
                              {text, hex, id});
        const ExportContent::Card card = ExportContent::read(m_store->db(), id);
        QCOMPARE(int(card.status), status);
        QCOMPARE(card.content.toByteArray(), content);
        QCOMPARE(card.fileName, QStringLiteral("c.bin"));
        QCOMPARE(card.ready(), status == int(ExportContent::Card::Status::Ready));
    }

    // The stored size only chooses how a value is read: both ways give the
    // same bytes and the same refusals, also when the size is wrong.
    void theStoredSizeOnlyChoosesHowToRead_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QVariant>("hex");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("content");
        using S = ExportContent::Card::Status;
        QByteArray big(3 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < big.size(); ++i)
            big[i] = char((i * 131) >> 3);
        const QVariant bigHex(big.toHex().toUpper());
        for (const QString &size : {QStringLiteral("99999999"), QStringLiteral("1"), QString()}) {
            const QByteArray row = "size " + (size.isEmpty() ? QByteArray("NULL") : size.toLatin1()) + ": ";
            QTest::newRow(row + "text") << "Text" << size << QVariant(big) << QVariant() << int(S::Ready) << big;
            QTest::newRow(row + "binary") << "Binary" << size << QVariant() << bigHex << int(S::Ready) << big;
            QTest::newRow(row + "text NULL") << "Text" << size << QVariant() << bigHex << int(S::Ready) << QByteArray();
            QTest::newRow(row + "odd hex") << "Binary" << size << QVariant() << QVariant(QByteArray(2001, 'A'))
                                           << int(S::NotHex) << QByteArray();
            QTest::newRow(row + "bad digit at the end")
                << "Binary" << size << QVariant() << QVariant(big.toHex().toUpper() + "0x") << int(S::NotHex)
                << QByteArray();
            QTest::newRow(row + "over-limit note")
                << "Binary" << size << QVariant()
                << QVariant(QByteArray("File exceeds app's capability (100MB)") + QByteArray(3000, '.'))
                << int(S::OverLimit) << QByteArray();
        }
    }

    void theStoredSizeOnlyChoosesHowToRead()
    {
        QFETCH(QString, type);
        QFETCH(QString, size);
        QFETCH(QVariant, text);
        QFETCH(QVariant, hex);
        QFETCH(int, status);
        QFETCH(QByteArray, content);
        const qint64 id = m_store->addCard(QStringLiteral("c.bin"), QStringLiteral("/p/c.bin"), {}, type);
        m_store->db().execute(
            QStringLiteral("UPDATE cards SET p_size = ?, cardDataText = ?, cardDataHex = ? WHERE rowID = ?;"),
            {size.isEmpty() ? QVariant() : QVariant(size), text, hex, id});
        ExportContent::Reader reader(m_store->db());
        for (int pass = 0; pass < 2; ++pass) { // one prepared statement, run again
            const ExportContent::Card card = reader.read(id);
            QCOMPARE(int(card.status), status);
            QVERIFY(card.content.toByteArray() == content);
        }
    }

    void aMissingRowIsToldAsSuch()
    {
        const ExportContent::Card card = ExportContent::read(m_store->db(), 424242);
        QCOMPARE(card.status, ExportContent::Card::Status::Missing);
        QCOMPARE(card.reason(), QStringLiteral("the card is no longer in the card store."));
    }

    void oneMegabyteOfRandomBytesComesBack()
    {
        QByteArray bytes(1 << 20, Qt::Uninitialized);
        quint32 x = 12345;
        for (char &b : bytes) {
            x = x * 1664525u + 1013904223u;
            b = char(x >> 24);
        }
        const qint64 id = addBinary(QStringLiteral("r.bin"), bytes.toHex().toUpper());
        QCOMPARE(ExportContent::read(m_store->db(), id).content.toByteArray(), bytes);
    }

    // Paths that differ in letter case only are duplicates where the file
    // system ignores case, and two cards each where it tells case apart.
    void duplicatePathsAsTheFileSystemComparesAndNeverNull()
    {
        using StoredNames::PathCase;
        Database &db = m_store->db();
        const auto ids = [](Query q) {
            QList<qint64> found;
            while (q.next())
                found << q.text(0).toLongLong();
            return found;
        };
        const qint64 lower = m_store->addCard(QStringLiteral("x.txt"), QStringLiteral("/A/x.txt"), "1");
        m_store->addCard(QStringLiteral("y.txt"), QStringLiteral("/A/y.txt"), "2");
        const qint64 none1 = m_store->addCard(QStringLiteral("n1"), QString(), "3");
        const qint64 none2 = m_store->addCard(QStringLiteral("n2"), QString(), "4");
        db.execute(QStringLiteral("UPDATE cards SET p_path = NULL WHERE rowID IN (?, ?);"), {none1, none2});
        for (const PathCase compare : {PathCase::Exact, PathCase::Ignored})
            QVERIFY(!StoredNames::duplicatePathsExist(db, compare)); // NULL never counts
        const qint64 upper = m_store->addCard(QStringLiteral("X.txt"), QStringLiteral("/a/X.txt"), "5");
        QVERIFY(StoredNames::duplicatePathsExist(db, PathCase::Ignored));
        QVERIFY(!StoredNames::duplicatePathsExist(db, PathCase::Exact));
        QCOMPARE(ids(StoredNames::duplicateCards(db, PathCase::Ignored)), (QList<qint64>{lower, upper}));
        QVERIFY(ids(StoredNames::duplicateCards(db, PathCase::Exact)).isEmpty());
        // Exactly the same path: a duplicate either way, listed with its
        // likes in letter case only where they count.
        const qint64 same = m_store->addCard(QStringLiteral("X2.txt"), QStringLiteral("/a/X.txt"), "6");
        QVERIFY(StoredNames::duplicatePathsExist(db, PathCase::Exact));
        QCOMPARE(ids(StoredNames::duplicateCards(db, PathCase::Exact)), (QList<qint64>{upper, same}));
        QCOMPARE(ids(StoredNames::duplicateCards(db, PathCase::Ignored)), (QList<qint64>{lower, upper, same}));
        // The path index answers both; no card row is read.
        for (const char *sql :
             {"explain query plan select exists (select 1 from cards group by p_path having count(p_path) > 1);",
              "explain query plan select exists (select 1 from cards where p_path in (select p_path from cards group by "
              "p_path having count(p_path) > 1) group by p_path collate binary having count(p_path) > 1);"}) {
            Query plan = db.select(QString::fromLatin1(sql));
            QString steps;
            while (plan.next())
                steps += plan.text(3) + QLatin1Char(';');
            QVERIFY2(steps.contains(QStringLiteral("COVERING INDEX cards_p_path")), qPrintable(steps));
            QVERIFY2(!steps.contains(QStringLiteral("SCAN cards;")) && !steps.endsWith(QStringLiteral("SCAN cards")),
                     qPrintable(steps));
        }
    }

    void renameKeepsTheFolderAndStoresExactly_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("newPath");
        QTest::newRow("plain") << "/Users/Bob/plan.txt" << "Bob's.txt" << "/Users/Bob/Bob's.txt";
        QTest::newRow("path ending in slash") << "/Users/Bob/" << "new.txt" << "/Users/Bob/new.txt";
        QTest::newRow("path without slash") << "plan.txt" << "new.txt" << "new.txt";
        QTest::newRow("apostrophe in the folder") << "/O'Neil/a.txt" << "b.txt" << "/O'Neil/b.txt";
        // Bytes that are not UTF-8 are stored as those bytes, in the name and in the path.
        const QString strayName = NativeName::decode("caf\xE9 \xFF.txt");
        QTest::newRow("a stray byte in the new name")
            << "/Users/Bob/plan.txt" << strayName << QStringLiteral("/Users/Bob/") + strayName;
        QTest::newRow("the same name with its stray byte")
            << QStringLiteral("/Users/Bob/") + strayName << strayName << QStringLiteral("/Users/Bob/") + strayName;
        const QString strayFolder = NativeName::decode("/B\xFE/");
        QTest::newRow("stray bytes in the folder and the name")
            << strayFolder + QStringLiteral("a.txt") << strayName << strayFolder + strayName;
    }

    void renameKeepsTheFolderAndStoresExactly()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, newPath);
        const qint64 other = m_store->addCard(QStringLiteral("other"), path, "o");
        const qint64 id = m_store->addCard(QStringLiteral("old"), path, "x");
        const std::optional<StoredNames::Renamed> renamed = StoredNames::rename(m_store->db(), id, name);
        QVERIFY(renamed);
        QCOMPARE(renamed->fileName, name);
        QCOMPARE(renamed->path, newPath);
        QCOMPARE(m_store->db().selectValue(QStringLiteral("select hex(p_fileName) || ' ' || hex(p_path) from cards "
                                                          "where rowID = ?;"),
                                           {id}),
                 QString::fromLatin1(NativeName::encode(name).toHex().toUpper() + ' '
                                     + NativeName::encode(newPath).toHex().toUpper()));
        // Only that row changed.
        QCOMPARE(m_store->db().selectValue(QStringLiteral("select p_path from cards where rowID = ?;"), {other}), path);
        QVERIFY(!StoredNames::rename(m_store->db(), 999999, name));
    }
};

QObject *makeExportCoreTest()
{
    return new ExportCoreTest;
}

#include "tst_exportcore.moc"
