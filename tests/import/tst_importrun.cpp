#include "DesktopFonts.h"
#include "HeldWriteLock.h"
#include "JoinedThread.h"
#include "FoldingFolder.h"
#include "LinkedStore.h"
#include "MessageShown.h"
#include "ImportWindowFixture.h"
#include "FileProbes.h"
#include "SearchWait.h"

#include "import/CardImport.h"
#include "import/ImportSummary.h"
#include "platform/MessageDialog.h"
#include "platform/NativeName.h"
#include "platform/PictureCanvas.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const QString Complete = QStringLiteral("Import complete. Click me to close.");
const QString Paragraph = QStringLiteral("\r\n\r\n");
const QString Close = Paragraph + QStringLiteral("Click me to close.");

QStringList runStart()
{
    return {QStringLiteral("ListboxSearchResultsFocusRing=false")};
}

QStringList runEnd(int cards, const QString &banner)
{
    return {QStringLiteral("UpdateStatusLine=Card %1 of %1").arg(cards), QStringLiteral("BannerMessage=") + banner,
            QStringLiteral("gotoLastLine="), QStringLiteral("ListboxSearchResultsFocusRing=true")};
}

QString importing(int k, int n, const QString &name)
{
    return QStringLiteral("Importing %1 of %2: %3").arg(k).arg(n).arg(name);
}

QStringList begun(int k, int n, const QString &name)
{
    return {QStringLiteral("UpdateStatusLine=") + importing(k, n, name),
            QStringLiteral("BannerMessage=") + importing(k, n, name)};
}

QStringList stored(const QString &name, const QString &cardName = QString())
{
    return {QStringLiteral("UpdateStatusLine=Displaying ") + name, QStringLiteral("DisplayCurrentCard="),
            QStringLiteral("addCardToListboxSearchResults=") + (cardName.isEmpty() ? name : cardName),
            QStringLiteral("ReadLatestSliderCardValues="), QStringLiteral("BannerMessage=")};
}

// The messages of a file up to its "Saving" text.
QStringList saving(int k, int n, const QString &name, bool text = true)
{
    return begun(k, n, name)
        << (text ? QStringLiteral("UpdateStatusLine=Reading %1 of %2: %3 .").arg(k).arg(n).arg(name)
                 : QStringLiteral("UpdateStatusLine=Reading binary file %1 .").arg(name))
        << QStringLiteral("UpdateStatusLine=Saving ") + name;
}

QStringList textFile(int k, int n, const QString &name)
{
    return saving(k, n, name) << stored(name);
}

// An entry of a drop, in the folder /drop.
ImportSummary::Entry inDrop(const QString &name)
{
    return {name, QStringLiteral("/drop/") + name};
}

ImportSummary::NotImported dropped(const QString &name, const QString &cause, const QString &detail = QString())
{
    return {inDrop(name), cause, detail};
}

// Lists of files not imported whose names are wider than a box on some
// screen: a pipe, a Hebrew and an Arabic name, and more; names that differ
// only in their middles, in English and in Hebrew; long reasons; and last,
// names so long that a small screen shows fewer than three.
QList<QList<ImportSummary::NotImported>> notImportedLists()
{
    const QString notFound = QStringLiteral("not found");
    QList<ImportSummary::NotImported> regions;
    QList<ImportSummary::NotImported> hebrew;
    for (const char *region : {"northern", "southern", "eastern", "western", "central"}) {
        regions << dropped(
            QStringLiteral("quarterly report draft for the %1 region sales team final version.txt")
                .arg(QLatin1String(region)),
            notFound);
    }
    // "Quarterly report, draft, for the sales team of the <region> region, final version."
    for (const QString &region : {QStringLiteral("\u05e6\u05e4\u05d5\u05df"), QStringLiteral("\u05d3\u05e8\u05d5\u05dd"),
                                 QStringLiteral("\u05de\u05d6\u05e8\u05d7"), QStringLiteral("\u05de\u05e2\u05e8\u05d1"),
                                 QStringLiteral("\u05de\u05e8\u05db\u05d6")}) {
        hebrew << dropped(
            QStringLiteral("\u05d3\u05d5\u05d7 \u05e8\u05d1\u05e2\u05d5\u05e0\u05d9 \u05d8\u05d9\u05d5\u05d8\u05d4 "
                           "\u05dc\u05e6\u05d5\u05d5\u05ea \u05d4\u05de\u05db\u05d9\u05e8\u05d5\u05ea \u05e9\u05dc "
                           "\u05d0\u05d6\u05d5\u05e8 \u05d4%1 \u05d2\u05e8\u05e1\u05d4 "
                           "\u05e1\u05d5\u05e4\u05d9\u05ea.txt")
                .arg(region),
            notFound);
    }
    // Names of 238 characters, three of which take more rows than a small
    // screen holds.
    QList<ImportSummary::NotImported> minutes;
    for (int part = 1; part <= 5; ++part) {
        minutes << dropped(QStringLiteral("minutes of the meeting of the board of trustees %1 ").arg(part).repeated(4)
                               + QStringLiteral("with the budget and the appendices.txt"),
                           notFound);
    }
    return {
        {dropped(QStringLiteral("pipe_with_a_rather_long_english_name_for_the_fifo.txt"),
                 QStringLiteral("cannot be read")),
         dropped(QStringLiteral("gone_\u05e9\u05dd_\u05e7\u05d5\u05d1\u05e5_\u05d0\u05e8\u05d5\u05da_"
                                "\u05de\u05d0\u05d5\u05d3_\u05d1\u05e2\u05d1\u05e8\u05d9\u05ea.txt"),
                 notFound),
         dropped(QStringLiteral("gone_\u0645\u0644\u0641_\u0627\u062e\u062a\u0628\u0627\u0631_\u0631\u0642\u0645_"
                                "\u0648\u0627\u062d\u062f.txt"),
                 notFound),
         dropped(QStringLiteral("gone_d.txt"), notFound)},
        {dropped(QStringLiteral("01 scanned contract from the notary public office.pdf"), notFound),
         dropped(QStringLiteral("02 scanned contract from the notary public office.pdf"), QStringLiteral("not saved"),
                 QStringLiteral("database or disk is full")),
         dropped(QStringLiteral("03 scanned contract from the notary public office.pdf"), notFound),
         dropped(QStringLiteral("04 scanned contract from the notary public office.pdf"), notFound),
         dropped(QStringLiteral("05.pdf"), notFound)},
        regions,
        hebrew,
        minutes,
    };
}

// The list of files not imported that names the first `shown` of them, each
// whole with its reason, with N as many as the others:
// "Not imported: a (why), b (why) and N more."
QString listOf(const QList<ImportSummary::NotImported> &entries, qsizetype shown)
{
    QStringList named;
    for (qsizetype i = 0; i < shown; ++i)
        named << entries.at(i).name + QStringLiteral(" (") + entries.at(i).reason() + QLatin1Char(')');
    QString list = QStringLiteral("Not imported: ") + named.join(QStringLiteral(", "));
    if (entries.size() > shown)
        list += QStringLiteral(" and %1 more").arg(entries.size() - shown);
    return list + QLatin1Char('.');
}

// Why a box's line of files not imported does not read as their list
// naming three, two or one of them, or nothing.
QString notListed(const QString &line, const QList<ImportSummary::NotImported> &entries)
{
    for (qsizetype shown = std::min<qsizetype>(3, entries.size()); shown >= 1; --shown) {
        if (line == listOf(entries, shown))
            return {};
    }
    return QStringLiteral("not the list of those files: ") + line;
}

} // namespace

// The import thread's messages, in order, over a real store and real files.
class ImportRunTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ImportWindowFixture> m_import;
    QStringList m_details; // the details of each message, beside its text in the store's messages

    // Message boxes are answered, their texts and details kept.
    void answerMessages()
    {
        Dialogs::Answerer answerer;
        answerer.messageWithDetails = [this](const QString &text, const QString &details) {
            m_import->store->messages << text;
            m_details << details;
        };
        Dialogs::setAnswerer(answerer);
    }

    // Makes the entries of a row: "x/" a folder, "gone…" a path that is not
    // there, "pipe…" a named pipe, "memory…" a file whose read fails,
    // "loop…" a link that leads to itself, "large…" a file of 5 MB (read on
    // a pool thread, stored in a step of its own), others files holding their
    // own name.
    QStringList makeEntries(ImportFiles &files, const QStringList &specs)
    {
        QStringList paths;
        for (const QString &spec : specs) {
            if (spec.endsWith(QLatin1Char('/')))
                paths << files.folder(spec.chopped(1));
            else if (spec.startsWith(QLatin1String("gone")))
                paths << files.path(spec);
            else if (spec.startsWith(QLatin1String("pipe")))
                paths << files.fifo(spec);
            else if (spec.startsWith(QLatin1String("memory")))
                paths << files.unreadable(spec);
            else if (spec.startsWith(QLatin1String("loop")))
                paths << (QFile::link(files.path(spec), files.path(spec)) ? files.path(spec) : QString());
            else if (spec.startsWith(QLatin1String("large")))
                paths << files.file(spec, patternBytes(5 * 1024 * 1024, 7));
            else
                paths << files.file(spec, spec.toUtf8());
        }
        return paths;
    }

private slots:
    void initTestCase()
    {
        m_import = std::make_unique<ImportWindowFixture>();
        QVERIFY(m_import->ok());
        answerMessages();
        // A banner that holds every summary here whole.
        m_import->window->resizeContent(1600, 900);
        QTRY_VERIFY(m_import->window->CanvasBanner->width() > 1000);
    }

    void cleanupTestCase() { m_import.reset(); }

    void init()
    {
        m_import->store->removeAllCards();
        m_import->store->db().execute(QStringLiteral("DROP TRIGGER IF EXISTS refuse;"));
        m_import->window->mFindWords();
        QVERIFY(waitForSearch(*m_import->window));
        QVERIFY(waitForCardShown(m_import->window));
        m_import->messages.clear();
        m_import->store->messages.clear();
        m_details.clear();
        m_import->importer()->setStepMilliseconds(Importer::DefaultStepMilliseconds);
    }

    void messagesOfARun_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("cardsBefore");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("cardsAfter");

        QTest::newRow("three files, ten cards before")
            << QStringList{"a.txt", "b.txt", "c.txt"} << 10
            << (runStart() + textFile(1, 3, "a.txt") + textFile(2, 3, "b.txt") + textFile(3, 3, "c.txt")
                + runEnd(13, importing(3, 3, "c.txt") + "\r\n\r\n" + Complete))
            << 13;
        QTest::newRow("a folder second of three")
            << QStringList{"a.txt", "Photos/", "c.txt"} << 0
            << (runStart() + textFile(1, 3, "a.txt") + begun(2, 3, "Photos")
                + QStringList{"BannerMessage=" + importing(2, 3, "Photos") + " not a file",
                              "UpdateStatusLine=Saving Photos"}
                + stored("Photos", "Photos (This is considered a Folder) ") + textFile(3, 3, "c.txt")
                + runEnd(3, importing(3, 3, "c.txt") + "\r\n\r\n" + Complete))
            << 3;
        QTest::newRow("a binary file")
            << QStringList{"data.bin"} << 0
            << (runStart() + saving(1, 1, "data.bin", false) + stored("data.bin")
                + runEnd(1, importing(1, 1, "data.bin") + "\r\n\r\n" + Complete))
            << 1;
        QTest::newRow("a large file between small ones")
            << QStringList{"a.txt", "large.exe", "c.txt"} << 0
            << (runStart() + textFile(1, 3, "a.txt") + saving(2, 3, "large.exe", false) + stored("large.exe")
                + textFile(3, 3, "c.txt") + runEnd(3, importing(3, 3, "c.txt") + "\r\n\r\n" + Complete))
            << 3;
        QTest::newRow("an empty queue")
            << QStringList{} << 2 << (runStart() + runEnd(2, "Earlier banner\r\n\r\n" + Complete)) << 2;
        QTest::newRow("an insert that fails")
            << QStringList{"a.txt", "refused.txt", "c.txt"} << 0
            << (runStart() + textFile(1, 3, "a.txt") + saving(2, 3, "refused.txt") + textFile(3, 3, "c.txt")
                + runEnd(2, "Import ended: 1 of 3 files not imported (1 not saved).\r\n\r\n"
                            "Not imported: refused.txt (not saved: refused)."
                                + Close))
            << 2;
        QTest::newRow("vanished and unreadable entries")
            << QStringList{"a.txt", "gone.txt", "pipe.txt", "memory.bin", "e.txt"} << 0
            << (runStart() + textFile(1, 5, "a.txt") + begun(2, 5, "gone.txt")
                + QStringList{"BannerMessage=" + importing(2, 5, "gone.txt") + " not found"} + begun(3, 5, "pipe.txt")
                + QStringList{"BannerMessage=" + importing(3, 5, "pipe.txt") + " cannot be read"}
                + begun(4, 5, "memory.bin")
                + QStringList{"UpdateStatusLine=Reading binary file memory.bin .",
                              "BannerMessage=" + importing(4, 5, "memory.bin") + " cannot be read"}
                + textFile(5, 5, "e.txt")
                + runEnd(2, "Import ended: 3 of 5 files not imported (1 not found, 2 cannot be read).\r\n\r\n"
                            "Not imported: gone.txt (not found), pipe.txt (cannot be read), memory.bin (cannot be "
                            "read)."
                                + Close))
            << 2;
        // A link that leads to itself is there, but cannot be looked at.
        QTest::newRow("a loop of links")
            << QStringList{"loop.txt", "b.txt"} << 0
            << (runStart() + begun(1, 2, "loop.txt")
                + QStringList{"BannerMessage=" + importing(1, 2, "loop.txt") + " cannot be read"} + textFile(2, 2, "b.txt")
                + runEnd(1, "Import ended: 1 of 2 files not imported (1 cannot be read).\r\n\r\n"
                            "Not imported: loop.txt (cannot be read)."
                                + Close))
            << 1;
    }

    void messagesOfARun()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, cardsBefore);
        QFETCH(QStringList, expected);
        QFETCH(int, cardsAfter);
        for (int i = 0; i < cardsBefore; ++i)
            m_import->store->addCard(QStringLiteral("before%1.txt").arg(i), QStringLiteral("/before/%1").arg(i), "x");
        m_import->store->db().execute(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON cards WHEN NEW.p_fileName = 'refused.txt' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
        m_import->window->mFindWords();
        QVERIFY(waitForSearch(*m_import->window));
        QVERIFY(waitForCardShown(m_import->window));
        m_import->window->setBannerMessage(QStringLiteral("Earlier banner"));
        ImportFiles files;
        const QStringList paths = makeEntries(files, entries);
        m_import->messages.clear();

        m_import->run(paths);
        QVERIFY(m_import->waitForImport());

        QCOMPARE(m_import->messages, expected);
        QVERIFY(!m_import->window->importingIsRunning());
        QCOMPARE(m_import->app().cardCount(), m_import->cardCount());
        QCOMPARE(m_import->cardCount(), cardsAfter);
        m_import->store->db().execute(QStringLiteral("DELETE FROM cards WHERE p_path LIKE '/before/%';"));
        QCOMPARE(verifyCardsEqualTheirFiles(m_import->store->db()), cardsAfter - cardsBefore);
        QCOMPARE(m_import->app().importFileFolderItems(), paths);
        // The card areas can be edited again.
        QVERIFY(!m_import->window->cardDataTextAreaWrap->isReadOnly());
    }

    // A file over the limit is stored with its note: the final banner lists it
    // as stored without its data, after the files not imported.
    void anOverLimitFileIsListedAsStoredWithoutItsData()
    {
        m_import->store->db().execute(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON cards WHEN NEW.p_fileName = 'refused.txt' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
        ImportFiles files;
        const QStringList paths{files.sparseFile(QStringLiteral("huge.bin"), CardImport::BinaryLimit + 1),
                                files.file(QStringLiteral("refused.txt"), "r")};
        m_import->messages.clear();
        m_import->run(paths);
        QVERIFY(m_import->waitForImport());
        const QStringList banners = m_import->messages.filter(QStringLiteral("BannerMessage="));
        QVERIFY(!banners.isEmpty());
        QCOMPARE(banners.last(), QStringLiteral("BannerMessage=Import ended: 1 of 2 files not imported (1 not "
                                                "saved).\r\n\r\nNot imported: refused.txt (not saved: refused)."
                                                "\r\n\r\n1 over 100 MB, stored without its data: huge.bin.")
                                     + Close);
        QCOMPARE(m_import->cardNames(), QStringList{"huge.bin"});
    }

    // The fullest summary the banner holds: names whole, else left out (a
    // name is never cut), then the count alone, with a message saying the
    // whole and its details naming every file by its path. Only a complete
    // run ends in "Import complete.". An entry the walk did not reach is
    // named without a reason: the stop's reason is said once.
    void theSummaryTheBannerHolds_data()
    {
        QTest::addColumn<bool>("complete");
        QTest::addColumn<qsizetype>("room"); // how many characters the banner holds
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("message");
        const QString name = QString(200, QLatin1Char('a')) + QString(25, QLatin1Char('z')) + QStringLiteral(".txt");
        const QString lead = QStringLiteral("Import stopped: 2 of 4 files not imported.\r\n"
                                            "Cannot write to disk. The disk is full.\r\n\r\n");
        const QString names = lead + QStringLiteral("Not imported: %1 (not saved), b.txt.").arg(name);
        const QString count = QStringLiteral("Import stopped: 2 of 4 files not imported.") + Close;
        QTest::newRow("stopped, names whole") << false << (names + Close).size() << names + Close << "";
        QTest::newRow("stopped, a character short of the names")
            << false << (names + Close).size() - 1 << lead + "Click me to close." << names;
        QTest::newRow("stopped, the count alone") << false << count.size() << count << names;
        QTest::newRow("stopped, no room") << false << qsizetype(0) << count << names;
        const QString last = "Importing 1 of 1: " + name + "\r\n\r\n" + Complete;
        QTest::newRow("complete, name whole") << true << last.size() << last << "";
        QTest::newRow("complete, a character short of the name") << true << last.size() - 1 << Complete << "";
        QTest::newRow("complete, no room") << true << qsizetype(0) << Complete << "Import complete.";
    }

    void theSummaryTheBannerHolds()
    {
        QFETCH(bool, complete);
        QFETCH(qsizetype, room);
        QFETCH(QString, banner);
        QFETCH(QString, message);
        const QString name = QString(200, QLatin1Char('a')) + QString(25, QLatin1Char('z')) + QStringLiteral(".txt");
        ImportSummary::Outcome outcome;
        outcome.entries = 4;
        outcome.lastBanner = {QStringLiteral("Importing 1 of 1: "), name, QString()};
        if (!complete) {
            outcome.stoppedBy = QStringLiteral("Cannot write to disk. The disk is full.");
            outcome.notImported = {dropped(name, QStringLiteral("not saved")),
                                   dropped(QStringLiteral("b.txt"), QString())};
        }
        const ImportSummary::Told told =
            ImportSummary::tell(outcome, [room](const QString &text) { return text.size() <= room; });
        QCOMPARE(told.banner, banner);
        QCOMPARE(told.message, message);
        const QString details = "Not imported:\n/drop/" + name + " (not saved)\n/drop/b.txt";
        QCOMPARE(told.details, message.isEmpty() || complete ? QString() : details);
    }

    // More files than the banner names ("and 2 more"): though it holds its
    // summary whole, a message follows, its details naming every file with
    // its reason in the order given, then those stored without their data.
    void aMessageNamesEveryFileTheBannerLeavesOut()
    {
        ImportSummary::Outcome outcome;
        outcome.entries = 9;
        outcome.notImported = {dropped(QStringLiteral("e.txt"), QStringLiteral("not found")),
                               dropped(QStringLiteral("b.txt"), QStringLiteral("not saved"), QStringLiteral("refused")),
                               dropped(QStringLiteral("tavrelV3a"), QStringLiteral("the card store")),
                               dropped(QStringLiteral("a.txt"), QStringLiteral("cannot be read")),
                               dropped(QStringLiteral("d.txt"), QStringLiteral("not found"))};
        for (const char *name : {"h1.bin", "h2.bin", "h3.bin", "h4.bin"})
            outcome.storedWithoutData << inDrop(QLatin1String(name));
        const ImportSummary::Told told = ImportSummary::tell(outcome, [](const QString &) { return true; });
        const QString lead = QStringLiteral("Import ended: 5 of 9 files not imported (2 not found, 1 not saved, 1 the "
                                            "card store, 1 cannot be read).\r\n\r\n"
                                            "Not imported: e.txt (not found), b.txt (not saved: refused), tavrelV3a "
                                            "(the card store) and 2 more.\r\n\r\n"
                                            "4 over 100 MB, stored without its data: h1.bin, h2.bin, h3.bin and 1 "
                                            "more.");
        QCOMPARE(told.banner, lead + Close);
        QCOMPARE(told.message, lead);
        QCOMPARE(told.details, QStringLiteral("Not imported:\n/drop/e.txt (not found)\n"
                                              "/drop/b.txt (not saved: refused)\n"
                                              "/drop/tavrelV3a (the card store)\n/drop/a.txt (cannot be read)\n"
                                              "/drop/d.txt (not found)\n"
                                              "\nOver 100 MB, stored without its data:\n"
                                              "/drop/h1.bin\n/drop/h2.bin\n/drop/h3.bin\n/drop/h4.bin"));
    }

    // Where the box cannot show a message's lists whole, it names fewer
    // files of each: the shorter forms name two, then one, each with the
    // count of the others; none where no list is longer than one.
    void theShorterFormsNameTwoThenOne_data()
    {
        QTest::addColumn<int>("notImported");
        QTest::addColumn<int>("stored"); // without its data
        QTest::addColumn<QStringList>("forms"); // the message, then its shorter forms
        const QString lead = QStringLiteral("Import ended: %1 of 9 files not imported (%1 not found).\r\n\r\n");
        const QString stored = QStringLiteral("\r\n\r\n%1 over 100 MB, stored without its data: ");
        QTest::newRow("five not imported, four stored")
            << 5 << 4
            << QStringList{lead.arg(5) + "Not imported: n1 (not found), n2 (not found), n3 (not found) and 2 more."
                               + stored.arg(4) + "s1, s2, s3 and 1 more.",
                           lead.arg(5) + "Not imported: n1 (not found), n2 (not found) and 3 more." + stored.arg(4)
                               + "s1, s2 and 2 more.",
                           lead.arg(5) + "Not imported: n1 (not found) and 4 more." + stored.arg(4) + "s1 and 3 more."};
        QTest::newRow("two not imported, five stored")
            << 2 << 5
            << QStringList{lead.arg(2) + "Not imported: n1 (not found), n2 (not found)." + stored.arg(5)
                               + "s1, s2, s3 and 2 more.",
                           lead.arg(2) + "Not imported: n1 (not found), n2 (not found)." + stored.arg(5)
                               + "s1, s2 and 3 more.",
                           lead.arg(2) + "Not imported: n1 (not found) and 1 more." + stored.arg(5) + "s1 and 4 more."};
        QTest::newRow("one not imported") << 1 << 0 << QStringList{lead.arg(1) + "Not imported: n1 (not found)."};
    }

    void theShorterFormsNameTwoThenOne()
    {
        QFETCH(int, notImported);
        QFETCH(int, stored);
        QFETCH(QStringList, forms);
        ImportSummary::Outcome outcome;
        outcome.entries = 9;
        for (int i = 1; i <= notImported; ++i)
            outcome.notImported << dropped(QStringLiteral("n%1").arg(i), QStringLiteral("not found"));
        for (int i = 1; i <= stored; ++i)
            outcome.storedWithoutData << inDrop(QStringLiteral("s%1").arg(i));
        // The banner holds no names.
        const ImportSummary::Told told =
            ImportSummary::tell(outcome, [](const QString &text) { return !text.contains(QLatin1String("n1")); });
        QCOMPARE(QStringList{told.message} + told.shorter, forms);
    }

    // Files whose names read alike are each named with as few of their last
    // folders as tell them apart from every other file of that name the run
    // names, in either list (also those a list does not name), or stores; a
    // name alone where no other reads like it. Both lists, the banner and the
    // message name them so; the details name each file by its path.
    void alikeNamesReadApart_data()
    {
        QTest::addColumn<QStringList>("notImported"); // paths
        QTest::addColumn<QStringList>("withoutData"); // stored without their data
        QTest::addColumn<QStringList>("stored");      // with their data
        QTest::addColumn<QStringList>("names");       // of both lists, in order
        // Each file in both lists.
        const auto inBoth = [](const char *row, const QStringList &paths, const QStringList &names) {
            QTest::newRow(row) << paths << paths << QStringList() << names + names;
        };
        QStringList years;
        QStringList yearNames;
        for (int year = 2020; year <= 2024; ++year) {
            yearNames << QStringLiteral("%1/Annual summary.txt").arg(year);
            years << QStringLiteral("/home/u/inbox/") + yearNames.last();
        }
        inBoth("five alike in five folders", years, yearNames);
        inBoth("two alike among others", {"/in/a.txt", "/in/x/n.txt", "/in/b.txt", "/in/y/n.txt", "/in/c.txt"},
               {"a.txt", "x/n.txt", "b.txt", "y/n.txt", "c.txt"});
        inBoth("alike folders too", {"/d/a/x/n.txt", "/d/b/x/n.txt"}, {"a/x/n.txt", "b/x/n.txt"});
        inBoth("each as few folders as it needs", {"/d/x/n.txt", "/d/a/x/n.txt", "/e/y/n.txt"},
               {"d/x/n.txt", "a/x/n.txt", "y/n.txt"});
        inBoth("a file at the root", {"/n.txt", "/x/n.txt"}, {"/n.txt", "x/n.txt"});
        inBoth("one file twice", {"/d/n.txt", "/d/n.txt"}, {"n.txt", "n.txt"});
        inBoth("one file twice and another", {"/d/n.txt", "/d/n.txt", "/e/n.txt"}, {"d/n.txt", "d/n.txt", "e/n.txt"});
        // Bytes that are not UTF-8 read as replacement marks; a letter and
        // its mark read as the letter that holds both.
        const QString e9 = QStringLiteral("r") + NativeName::strayCharacter(0xE9) + QStringLiteral(".txt");
        const QString e8 = QStringLiteral("r") + NativeName::strayCharacter(0xE8) + QStringLiteral(".txt");
        inBoth("names that read alike", {"/d/a/" + e9, "/d/b/" + e8, "/d/a/Caf\u00e9", "/d/b/Cafe\u0301"},
               {"a/" + e9, "b/" + e8, "a/Caf\u00e9", "b/Cafe\u0301"});
        QTest::newRow("alike across lists")
            << QStringList{"/d/three/data.bin"} << QStringList{"/d/one/data.bin", "/d/two/data.bin"} << QStringList()
            << QStringList{"three/data.bin", "one/data.bin", "two/data.bin"};
        QTest::newRow("across lists, as many folders as the other list needs")
            << QStringList{"/d/a/x/n.txt", "/d/m.txt"} << QStringList{"/d/b/x/n.txt"} << QStringList()
            << QStringList{"a/x/n.txt", "m.txt", "b/x/n.txt"};
        // The same path stored is not another file; a stored file of another
        // name changes nothing.
        QTest::newRow("beside stored namesakes")
            << QStringList{"/d/m.txt"} << QStringList{"/d/big/report.txt"}
            << QStringList{"/d/a/report.txt", "/d/b/report.txt", "/d/big/report.txt", "/d/m.txt", "/d/o.txt"}
            << QStringList{"m.txt", "big/report.txt"};
        QTest::newRow("a stored namesake in a folder of the same name")
            << QStringList{"/d/gone/x/n.txt"} << QStringList() << QStringList{"/e/x/n.txt"}
            << QStringList{"gone/x/n.txt"};
        QTest::newRow("a stored namesake that reads alike")
            << QStringList{"/d/a/Caf\u00e9"} << QStringList() << QStringList{"/d/b/Cafe\u0301"}
            << QStringList{"a/Caf\u00e9"};
    }

    void alikeNamesReadApart()
    {
        QFETCH(QStringList, notImported);
        QFETCH(QStringList, withoutData);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, names);
        const auto entry = [](const QString &path) {
            return ImportSummary::Entry{path.section(QLatin1Char('/'), -1), path};
        };
        ImportSummary::Outcome outcome;
        outcome.entries = notImported.size() + withoutData.size() + stored.size();
        outcome.lastBanner = {QStringLiteral("Importing 9 of 9: "), QStringLiteral("last.txt"), QString()};
        for (const QString &path : notImported)
            outcome.notImported << ImportSummary::NotImported{entry(path), QStringLiteral("not found")};
        for (const QString &path : withoutData) {
            outcome.storedWithoutData << entry(path);
            outcome.stored.add(entry(path));
        }
        for (const QString &path : stored)
            outcome.stored.add(entry(path));
        const bool complete = notImported.isEmpty();
        // The summary's paragraphs, its lists naming the first `shown` files of each.
        const auto lists = [&](qsizetype shown) {
            const auto list = [shown](const QStringList &named, qsizetype count) {
                return named.mid(0, shown).join(QStringLiteral(", "))
                    + (count > shown ? QStringLiteral(" and %1 more").arg(count - shown) : QString()) + ".";
            };
            QStringList paragraphs;
            if (!complete) {
                QStringList named = names.mid(0, notImported.size());
                for (QString &name : named)
                    name += QStringLiteral(" (not found)");
                paragraphs << QStringLiteral("Import ended: %1 of %2 files not imported (%1 not found).")
                                  .arg(notImported.size())
                                  .arg(outcome.entries)
                           << "Not imported: " + list(named, notImported.size());
            }
            if (!withoutData.isEmpty())
                paragraphs << QStringLiteral("%1 over 100 MB, stored without its data: ").arg(withoutData.size())
                        + list(names.mid(notImported.size()), withoutData.size());
            return paragraphs;
        };
        const qsizetype all = std::max(notImported.size(), withoutData.size());
        QCOMPARE(ImportSummary::messageText(outcome, all),
                 (lists(all) + (complete ? QStringList{"Import complete."} : QStringList())).join(Paragraph));
        const ImportSummary::Told told = ImportSummary::tell(outcome, [](const QString &) { return true; });
        QCOMPARE(told.banner, complete ? (QStringList{"Importing 9 of 9: last.txt"} + lists(3) + QStringList{Complete})
                                             .join(Paragraph)
                                       : lists(3).join(Paragraph) + Close);
        QStringList details;
        if (!complete) {
            details << QStringLiteral("Not imported:");
            for (const QString &path : notImported)
                details << path + QStringLiteral(" (not found)");
        }
        if (!withoutData.isEmpty()) {
            if (!details.isEmpty())
                details << QString();
            details << QStringLiteral("Over 100 MB, stored without its data:") << withoutData;
        }
        QCOMPARE(ImportSummary::detailsText(outcome), details.join(QLatin1Char('\n')));
    }

    // A run names each file whose name reads like another's it names, in
    // either list, or stores with as few folders as tell it apart, on the
    // banner and in the box: files of one name in five folders not imported
    // or stored without their data; a file not imported beside namesakes
    // stored without their data, or beside one stored whole from its own
    // step; one stored without its data beside five stored whole. The details
    // name each by its path, also those the walk did not reach.
    void aRunNamesAlikeFilesApart_data()
    {
        QTest::addColumn<QStringList>("files"); // "how:path": gone, pipe, huge (over the limit), large (5 MB) or file
        QTest::addColumn<bool>("held");         // the store held by another connection
        QTest::addColumn<QString>("summary");   // as the message says it
        QTest::addColumn<QStringList>("reasons"); // after each path in the box's details; none: no box
        const auto years = [](const QString &how) {
            QStringList files;
            for (int year = 2020; year <= 2024; ++year)
                files << how + QStringLiteral(":inbox/%1/Annual summary.txt").arg(year);
            return files;
        };
        const QString names = QStringLiteral("2020/Annual summary.txt%1, 2021/Annual summary.txt%2, "
                                             "2022/Annual summary.txt%2 and 2 more.");
        const QString notFound = QStringLiteral(" (not found)");
        QTest::newRow("gone") << years("gone") << false
                              << "Import ended: 5 of 5 files not imported (5 not found).\r\n\r\nNot imported: "
                                     + names.arg(notFound, notFound)
                              << QStringList(5, notFound);
        const QString unreadable = QStringLiteral(" (cannot be read)");
        QTest::newRow("FIFOs") << years("pipe") << false
                               << "Import ended: 5 of 5 files not imported (5 cannot be read).\r\n\r\nNot imported: "
                                      + names.arg(unreadable, unreadable)
                               << QStringList(5, unreadable);
        QTest::newRow("not reached") << years("file") << true
                                     << "Import stopped: 5 of 5 files not imported.\r\nAnother program is using the "
                                        "card store.\r\n\r\nNot imported: "
                                            + names.arg(QStringLiteral(" (not saved)"), QString())
                                     << QStringList{" (not saved)", "", "", "", ""};
        QTest::newRow("over the limit") << years("huge") << false
                                        << "5 over 100 MB, stored without its data: " + names.arg(QString(), QString())
                                               + "\r\n\r\nImport complete."
                                        << QStringList(5, QString());
        QTest::newRow("alike across lists")
            << QStringList{"huge:one/data.bin", "huge:two/data.bin", "pipe:three/data.bin"} << false
            << "Import ended: 1 of 3 files not imported (1 cannot be read).\r\n\r\nNot imported: three/data.bin "
               "(cannot be read).\r\n\r\n2 over 100 MB, stored without its data: one/data.bin, two/data.bin."
            << QStringList();
        QTest::newRow("beside namesakes stored whole")
            << QStringList{"file:a/report.txt", "file:b/report.txt", "huge:big/report.txt", "file:c/report.txt",
                           "file:d/report.txt", "file:e/report.txt"}
            << false << "1 over 100 MB, stored without its data: big/report.txt.\r\n\r\nImport complete."
            << QStringList();
        // A file of 5 MB is stored in a step of its own.
        QTest::newRow("beside a large namesake stored whole")
            << QStringList{"large:new/notes.txt", "gone:old/notes.txt"} << false
            << "Import ended: 1 of 2 files not imported (1 not found).\r\n\r\nNot imported: old/notes.txt (not found)."
            << QStringList();
    }

    void aRunNamesAlikeFilesApart()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, held);
        QFETCH(QString, summary);
        QFETCH(QStringList, reasons);
        ImportFiles made;
        QStringList paths;
        for (const QString &file : files) {
            const QString how = file.section(QLatin1Char(':'), 0, 0);
            const QString path = file.section(QLatin1Char(':'), 1);
            made.folder(path.section(QLatin1Char('/'), 0, -2));
            if (how == QLatin1String("gone"))
                paths << made.path(path);
            else if (how == QLatin1String("pipe"))
                paths << made.fifo(path);
            else if (how == QLatin1String("huge"))
                paths << made.sparseFile(path, CardImport::BinaryLimit + 1);
            else if (how == QLatin1String("large"))
                paths << made.file(path, patternBytes(5 * 1024 * 1024, 7));
            else
                paths << made.file(path, "a");
        }
        QVERIFY(!paths.contains(QString()));
        m_import->importer()->setStepMilliseconds(0); // one entry a step
        bool ended = false;
        {
            std::optional<HeldWriteLock> lock;
            if (held)
                lock.emplace(m_import->store->db(), HeldWriteLock::Lock::Read);
            m_import->run(paths);
            ended = m_import->waitForImport();
        }
        QVERIFY(ended);
        // The banner says each paragraph of the summary.
        const QString banner = m_import->messages.filter(QStringLiteral("BannerMessage=")).constLast();
        for (const QString &paragraph : summary.split(Paragraph))
            QVERIFY2(banner.contains(paragraph), qPrintable(banner));
        if (reasons.isEmpty())
            return;
        QTRY_COMPARE(m_import->store->messages, QStringList{summary});
        QStringList details{summary.contains(QLatin1String("Not imported: "))
                                ? QStringLiteral("Not imported:")
                                : QStringLiteral("Over 100 MB, stored without its data:")};
        for (qsizetype i = 0; i < paths.size(); ++i)
            details << paths.at(i) + reasons.at(i);
        QCOMPARE(m_details, QStringList{details.join(QLatin1Char('\n'))});
    }

    // The box that names the files not imported, in each desktop font on
    // each screen: every name whole, wrapped where the line is wider than the
    // box, never cut; each reason whole; the box tells its text truly and
    // draws its rows inside its label. The message names three files of the
    // list, and its shorter forms two, then one, each with the count of the
    // others; the box shows the fullest form whose lines all show, and on a
    // small screen that names fewer than three.
    void theBoxNamesEachFileWhole_data() { addDesktopFontRows(); }

    void theBoxNamesEachFileWhole()
    {
        DESKTOP_FONT(font);
        const ApplicationFont applied(font);
        // On the small screens the lines naming three files do not all fit in
        // some fonts, nor those naming one in others.
        const QRect small(0, 0, 400, 240);
        const QList<QRect> screens = {small, QRect(0, 0, 480, 300), QRect(0, 27, 800, 573), QRect(0, 27, 1024, 741),
                                      QRect(0, 27, 1440, 873)};
        const QList<QList<ImportSummary::NotImported>> lists = notImportedLists();
        for (const QList<ImportSummary::NotImported> &entries : lists) {
            ImportSummary::Outcome outcome;
            outcome.entries = entries.size() + 1;
            outcome.notImported = entries;
            const ImportSummary::Told told = ImportSummary::tell(outcome, [](const QString &) { return false; });
            const QString lead = told.message.section(Paragraph, 0, 0) + Paragraph;
            const QStringList forms = QStringList{told.message} + told.shorter;
            QCOMPARE(forms,
                     (QStringList{lead + listOf(entries, 3), lead + listOf(entries, 2), lead + listOf(entries, 1)}));
            for (const QRect &available : screens) {
                const QString where = QStringLiteral("on %1x%2: ").arg(available.width()).arg(available.height());
                MessageDialog box(nullptr, told.message, told.details, available, told.shorter);
                box.show();
                QVERIFY(QTest::qWaitForWindowExposed(&box));
                // The fullest form that shows every line of its own, else the one naming fewest.
                qsizetype chosen = -1;
                for (qsizetype i = 0; i < forms.size() && chosen < 0; ++i) {
                    const MessageDialog alone(nullptr, forms.at(i), told.details, available);
                    if (MessageShown::countedIn(alone.text().split(QLatin1Char('\n')).constLast()) < 0)
                        chosen = i;
                }
                if (chosen >= 0) {
                    const QString why = notListed(box.text().section(QLatin1Char('\n'), 2, 2), entries);
                    QVERIFY2(why.isEmpty(), qPrintable(where + why));
                } else {
                    chosen = forms.size() - 1;
                }
                // Three of the longest names never show whole there.
                if (available == small && &entries == &lists.constLast())
                    QVERIFY2(chosen > 0, qPrintable(where + box.text()));
                const QString untrue = MessageShown::notTold(box, forms.at(chosen), told.details);
                QVERIFY2(untrue.isEmpty(), qPrintable(where + untrue));
                const QString cut = MessageShown::rowsCut(box);
                QVERIFY2(cut.isEmpty(), qPrintable(where + cut));
            }
        }
    }

    // The real box of a run whose files were not imported names them whole.
    void theRunsBoxNamesEachFileWhole()
    {
        const QList<ImportSummary::NotImported> entries = notImportedLists().constFirst();
        QStringList specs;
        for (const ImportSummary::NotImported &entry : entries)
            specs << entry.name;
        ImportFiles files;
        const QStringList paths = makeEntries(files, specs);
        Dialogs::Answerer answerer; // the real box
        Dialogs::setAnswerer(answerer);
        // Each box is read once it shows, then closed.
        QStringList shown;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&shown] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<MessageDialog *>(widget);
                if (!box || !box->isVisible() || box->property("read").toBool())
                    continue;
                box->setProperty("read", true);
                shown << box->text();
                QTimer::singleShot(0, box, &QDialog::accept);
            }
        });
        watch.start();
        const auto restore = qScopeGuard([this] { answerMessages(); });
        m_import->run(paths);
        QVERIFY(m_import->waitForImport());
        QTRY_COMPARE(shown.size(), 1);
        const QString row = shown.first().section(QLatin1Char('\n'), 2, 2);
        QVERIFY2(notListed(row, entries).isEmpty(), qPrintable(notListed(row, entries)));
    }

    // A store another program holds a write lock on: the import says so.
    void anImportUnderAnotherProgramsLockSaysSo()
    {
        bool ended = false;
        {
            HeldWriteLock lock(m_import->store->db());
            QVERIFY(lock.held);
            ImportFiles files;
            m_import->run(makeEntries(files, {QStringLiteral("a.txt")}));
            ended = m_import->waitForImport();
        }
        QVERIFY(ended);
        const QStringList banners = m_import->messages.filter(QStringLiteral("BannerMessage="));
        QVERIFY(!banners.isEmpty());
        QVERIFY2(banners.last().startsWith(QStringLiteral("BannerMessage=Import stopped: 1 of 1 files not imported."
                                                          "\r\nAnother program is using the card store.\r\n")),
                 qPrintable(banners.last()));
        QCOMPARE(m_import->cardCount(), 0);
    }

    // The card store's own file, by its name, a hard link or a symbolic
    // link, is never imported nor opened: closing a descriptor of it would
    // end every lock the process holds on it, here a second connection's
    // read lock. A store of 5 MB would be read on a pool thread.
    void theCardStoreIsNeverImported_data()
    {
        QTest::addColumn<int>("storeBytes");
        QTest::newRow("a small store") << 0;
        QTest::newRow("a store of 5 MB") << 5 * 1024 * 1024;
    }

    void theCardStoreIsNeverImported()
    {
        QFETCH(int, storeBytes);
        const QString store = m_import->app().databaseFile();
        if (storeBytes > 0) {
            // The pages stay in the file once the card is gone.
            m_import->store->addCard(QStringLiteral("filler.txt"), QStringLiteral("/filler"),
                                     QByteArray(storeBytes, 'f'));
            m_import->store->removeAllCards();
        }
        QVERIFY(QFileInfo(store).size() >= storeBytes);
        // The links lie beside the store, on its file system.
        const QDir folder = QFileInfo(store).dir();
        const QString hardLink = folder.filePath(QStringLiteral("store-link"));
        const QString symbolicLink = folder.filePath(QStringLiteral("store-symlink"));
        const auto removeLinks = qScopeGuard([&] {
            QFile::remove(hardLink);
            QFile::remove(symbolicLink);
        });
        QCOMPARE(::link(QFile::encodeName(store).constData(), QFile::encodeName(hardLink).constData()), 0);
        QVERIFY(QFile::link(store, symbolicLink));
        const QString name = QFileInfo(store).fileName();

        bool ended = false;
        bool lockKept = false;
        {
            HeldWriteLock lock(m_import->store->db(), HeldWriteLock::Lock::Read);
            QVERIFY(lock.held);
            QVERIFY(sharedLockSeenElsewhere(store));
            const OpenWatch watch(store); // after the connections have opened it
            QVERIFY(watch.ok);
            m_import->run({store, hardLink, symbolicLink});
            ended = m_import->waitForImport();
            QVERIFY(!watch.opened());
            lockKept = sharedLockSeenElsewhere(store);
        }
        QVERIFY(ended);
        QVERIFY(lockKept);
        QCOMPARE(m_import->cardCount(), 0);
        const QStringList banners = m_import->messages.filter(QStringLiteral("BannerMessage="));
        QVERIFY(banners.contains(QStringLiteral("BannerMessage=") + importing(1, 3, name) + " is the card store"));
        QCOMPARE(banners.last(), "BannerMessage=Import ended: 3 of 3 files not imported (3 the card store).\r\n\r\n"
                                 "Not imported: " + name + " (the card store), store-link (the card store), "
                                 "store-symlink (the card store)." + Close);
        QCOMPARE(m_import->store->db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    }

    // The store's path is a link to a file elsewhere: SQLite keeps the
    // journal, WAL and shm beside that file, and they are the store's files:
    // dropped by their own paths or by hard links, none is read or opened.
    void aLinkedStoresCompanionsAreNotImported()
    {
        ImportFiles files;
        const QString real = files.path(QStringLiteral("far/real.db"));
        Database &db = m_import->store->db();
        const LinkedStore linked(db, real);
        QVERIFY(linked.ok);
        QStringList entries{real + QStringLiteral("-journal")};
        for (const char *suffix : {"-wal", "-shm"}) {
            const QString companion = files.file(QStringLiteral("far/real.db") + QLatin1String(suffix), QByteArray());
            const QString hard = files.path(QStringLiteral("hard") + QLatin1String(suffix));
            QCOMPARE(::link(QFile::encodeName(companion).constData(), QFile::encodeName(hard).constData()), 0);
            entries << hard;
        }
        const OpenWatch watch(real + QStringLiteral("-shm"));
        QVERIFY(watch.ok);

        m_import->run(entries);
        QVERIFY(m_import->waitForImport());
        QVERIFY(!watch.opened());
        QCOMPARE(m_import->cardCount(), 0);
        QCOMPARE(m_import->messages.filter(QStringLiteral("BannerMessage=")).last(),
                 "BannerMessage=Import ended: 3 of 3 files not imported (3 the card store).\r\n\r\n"
                 "Not imported: real.db-journal (the card store), hard-wal (the card store), hard-shm (the card "
                 "store)."
                     + Close);
        QCOMPARE(db.selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    }

    // A name that the store's folder takes for one of its companions is the
    // store's too: a casefold folder takes "CAFE\u0301.DB-JOURNAL" for the
    // journal of "Café.db", whether or not the journal is there now.
    void aNameTheFolderTakesForTheStoresIsNotImported()
    {
        ImportFiles files;
        const QString real = files.path(QStringLiteral("far/Caf\u00e9.db"));
        Database &db = m_import->store->db();
        const LinkedStore linked(db, real);
        QVERIFY(linked.ok);
        // Another file here, where names are told apart.
        const QString entry = files.file(QStringLiteral("far/CAFE\u0301.DB-JOURNAL"), "a journal's bytes");
        const FoldingFolders folding;
        m_import->run({entry});
        QVERIFY(m_import->waitForImport());
        QCOMPARE(m_import->cardCount(), 0);
        QCOMPARE(m_import->messages.filter(QStringLiteral("BannerMessage=")).last(),
                 QStringLiteral("BannerMessage=Import ended: 1 of 1 files not imported (1 the card store).\r\n\r\n"
                                "Not imported: CAFE\u0301.DB-JOURNAL (the card store).")
                     + Close);
        QCOMPARE(db.selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    }

    // The store's folder is looked at as the system resolves a path: ".."
    // after a link there leads out of it (a file of the user's of the
    // store's name is imported), and the files SQLite keeps beside the store
    // are the store, whether they are there or not.
    void theStoresFolderIsTheSystems()
    {
        ImportFiles files;
        const QString store = m_import->app().databaseFile();
        const QDir folder = QFileInfo(store).dir();
        const QString name = QFileInfo(store).fileName();
        files.folder(QStringLiteral("sub"));
        const QString usersFile = files.file(name, "the user's own");
        const QString link = folder.filePath(QStringLiteral("out"));
        QVERIFY(QFile::link(files.path(QStringLiteral("sub")), link));
        const auto removeLink = qScopeGuard([&] { QFile::remove(link); });
        QVERIFY(QFile::link(folder.path(), files.path(QStringLiteral("to-store"))));
        const QString journal = store + QStringLiteral("-journal");
        QVERIFY(!QFile::exists(journal));

        const OpenWatch watch(store);
        QVERIFY(watch.ok);
        m_import->run({link + QStringLiteral("/../") + name, journal, store + QStringLiteral("-wal"),
                       files.path(QStringLiteral("to-store/") + name + QStringLiteral("-shm"))});
        QVERIFY(m_import->waitForImport());
        QVERIFY(!watch.opened());
        QCOMPARE(m_import->cardCount(), 1);
        Query card = m_import->store->db().select(QStringLiteral("SELECT p_path, cardDataHex FROM cards;"));
        QVERIFY(card.next());
        QCOMPARE(card.text(0), usersFile);
        QCOMPARE(QByteArray::fromHex(card.bytes(1)), QByteArray("the user's own"));
        QCOMPARE(m_import->messages.filter(QStringLiteral("BannerMessage=")).last(),
                 "BannerMessage=Import ended: 3 of 4 files not imported (3 the card store).\r\n\r\n"
                 "Not imported: " + name + "-journal (the card store), " + name + "-wal (the card store), " + name
                     + "-shm (the card store)." + Close);
        QVERIFY(!QFile::exists(store + QStringLiteral("-wal")));
        QCOMPARE(m_import->store->db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    }

    // Another program puts the store at an entry's path after the entry was
    // looked at: the file opened is checked by its descriptor, is not read,
    // and the descriptor stays open (its close would end every lock the
    // process holds on the store, here a second connection's read lock, seen
    // as the next entry is opened). A large file is read on a pool thread.
    void aStoreSwappedInAfterTheLookIsNotRead_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::newRow("a small file") << 100;
        QTest::newRow("a file of 5 MB") << 5 * 1024 * 1024;
    }

    void aStoreSwappedInAfterTheLookIsNotRead()
    {
        QFETCH(int, bytes);
        ImportFiles files;
        // What the seam, a plain function, works with.
        static QString swapped;
        static QString next;
        static QString store;
        static Database *reader = nullptr;
        static int lockSeenAtNext = -1;
        swapped = files.path(QStringLiteral("entry.txt"));
        next = files.file(QStringLiteral("next.txt"), "next");
        store = m_import->app().databaseFile();
        lockSeenAtNext = -1;
        QVERIFY(QFile::link(files.file(QStringLiteral("real.txt"), QByteArray(bytes, 'r')), swapped));
        // A second connection that has read in a transaction.
        const std::unique_ptr<Database> second = m_import->store->db().cloneUnconnected();
        QVERIFY(second->connect());
        second->execute(QStringLiteral("BEGIN;"));
        second->selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master;"));
        QVERIFY(sharedLockSeenElsewhere(store));
        reader = second.get();
        CardImport::setOpenSeam([](const QString &path) {
            if (path == swapped) {
                QFile::remove(swapped);
                QFile::link(store, swapped);
            } else if (path == next && reader) {
                lockSeenAtNext = sharedLockSeenElsewhere(store) ? 1 : 0;
                reader->rollback(); // the next card can be stored
                reader = nullptr;
            }
        });
        const auto noSeam = qScopeGuard([] {
            CardImport::setOpenSeam(nullptr);
            reader = nullptr;
        });

        m_import->run({swapped, next});
        QVERIFY(m_import->waitForImport());
        QCOMPARE(lockSeenAtNext, 1);
        QCOMPARE(m_import->cardCount(), 1);
        QCOMPARE(m_import->messages.filter(QStringLiteral("BannerMessage=")).last(),
                 "BannerMessage=Import ended: 1 of 2 files not imported (1 the card store).\r\n\r\n"
                 "Not imported: entry.txt (the card store)."
                     + Close);
        QCOMPARE(m_import->store->db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    }

    // Another program puts a FIFO at an entry's path after the entry was
    // looked at: the open does not wait for a writer (a helper thread sees
    // whether the importing thread sleeps in the open, and then opens the
    // writing end so that it goes on), and what was opened is not read as a
    // file: no card, the entry told as not readable.
    void aFifoSwappedInAfterTheLookIsNotRead()
    {
        ImportFiles files;
        static QString swapped;
        static std::atomic<pid_t> opener{0};
        swapped = files.file(QStringLiteral("entry.txt"), "a file when looked at");
        const QString next = files.file(QStringLiteral("next.txt"), "next");
        opener = 0;
        CardImport::setOpenSeam([](const QString &path) {
            if (path != swapped)
                return;
            QFile::remove(swapped);
            if (::mkfifo(QFile::encodeName(swapped).constData(), 0600) == 0)
                opener = ::gettid();
        });
        std::atomic<bool> ended{false};
        std::atomic<bool> sleptInOpen{false};
        // Until the run has ended: an opener that sleeps in its open is seen
        // by its system call, and let go.
        JoinedThread watcher([&] {
            while (!ended) {
                if (const pid_t tid = opener) {
                    QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
                    if (call.open(QIODevice::ReadOnly)
                        && call.readAll().startsWith(QByteArray::number(SYS_openat) + ' ')) {
                        const int writer = ::open(QFile::encodeName(swapped).constData(), O_WRONLY | O_NONBLOCK);
                        if (writer >= 0) {
                            sleptInOpen = true;
                            ::close(writer);
                        }
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }, [&] { ended = true; });
        const auto noSeam = qScopeGuard([] { CardImport::setOpenSeam(nullptr); });

        m_import->run({swapped, next});
        QVERIFY(m_import->waitForImport());
        ended = true;
        QVERIFY(opener != 0);
        QVERIFY(!sleptInOpen);
        QCOMPARE(m_import->cardCount(), 1);
        QCOMPARE(m_import->messages.filter(QStringLiteral("BannerMessage=")).last(),
                 "BannerMessage=Import ended: 1 of 2 files not imported (1 cannot be read).\r\n\r\n"
                 "Not imported: entry.txt (cannot be read)."
                     + Close);
    }

    // A step whose commit fails (another connection reads, so the store
    // cannot be written) names its files in the order given, among those
    // that failed before the commit, and then those the walk did not reach,
    // without a reason each: the stop's reason is said once. The message's
    // details name every file by its path.
    void theOutcomeNamesEveryFileInTheOrderGiven()
    {
        ImportFiles files;
        const QStringList paths =
            makeEntries(files, {"x.txt", "gone.txt", "y.txt", "pipe.txt", "z.txt", "large.bin", "w.txt"});
        m_import->importer()->setStepMilliseconds(60 * 60 * 1000); // one step up to the large file
        bool ended = false;
        {
            HeldWriteLock lock(m_import->store->db(), HeldWriteLock::Lock::Read);
            QVERIFY(lock.held);
            m_import->run(paths);
            ended = m_import->waitForImport();
        }
        QVERIFY(ended);
        QCOMPARE(m_import->cardCount(), 0);
        const QString lead = QStringLiteral("Import stopped: 7 of 7 files not imported.\r\n"
                                            "Another program is using the card store.\r\n\r\n"
                                            "Not imported: x.txt (not saved), gone.txt (not found), y.txt (not saved) "
                                            "and 4 more.");
        QCOMPARE(m_import->messages.filter(QStringLiteral("BannerMessage=")).last(), "BannerMessage=" + lead + Close);
        QTRY_COMPARE(m_import->store->messages, QStringList{lead});
        const QStringList reasons{" (not saved)", " (not found)",  " (not saved)", " (cannot be read)",
                                  " (not saved)", QString(), QString()};
        QStringList details{QStringLiteral("Not imported:")};
        for (qsizetype i = 0; i < paths.size(); ++i)
            details << paths.at(i) + reasons.at(i);
        QCOMPARE(m_details, QStringList{details.join(QLatin1Char('\n'))});
    }
};

QObject *makeImportRunTest()
{
    return new ImportRunTest;
}

#include "tst_importrun.moc"
