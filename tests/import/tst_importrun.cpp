#include "HeldWriteLock.h"
#include "ImportWindowFixture.h"
#include "SearchWait.h"

#include "import/CardImport.h"
#include "import/ImportSummary.h"
#include "platform/PictureCanvas.h"

#include <QPlainTextEdit>
#include <QtTest>

namespace {

const QString Complete = QStringLiteral("Import complete. Click me to close.");
const QString Close = QStringLiteral("\r\n\r\nClick me to close.");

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

} // namespace

// The import thread's messages, in order, over a real store and real files.
class ImportRunTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ImportWindowFixture> m_import;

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

    // The fullest summary the banner holds: names shortened before a
    // sentence would be cut, then left out, with a message saying the whole.
    // Only a complete run ends in "Import complete.".
    void theSummaryTheBannerHolds_data()
    {
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<bool>("room"); // the banner holds that text, and none longer; or nothing
        QTest::addColumn<QString>("message");
        const QString name = QString(200, QLatin1Char('a')) + QString(25, QLatin1Char('z')) + QStringLiteral(".txt");
        const QString shortened = QString(21, QLatin1Char('a')) + QChar(0x2026) + QStringLiteral("zzzzzz.txt");
        const QString lead = QStringLiteral("Import stopped: 2 of 4 files not imported.\r\n"
                                            "Cannot write to disk. The disk is full.\r\n\r\n");
        const QString names = QStringLiteral("Not imported: %1 (not saved), b.txt (not imported).");
        QTest::newRow("stopped, names whole") << false << lead + names.arg(name) + Close << true << "";
        QTest::newRow("stopped, names shortened") << false << lead + names.arg(shortened) + Close << true << "";
        QTest::newRow("stopped, names left out")
            << false << lead + "Click me to close." << true << lead + names.arg(name);
        QTest::newRow("stopped, the count alone")
            << false << "Import stopped: 2 of 4 files not imported." + Close << true << lead + names.arg(name);
        QTest::newRow("stopped, no room")
            << false << "Import stopped: 2 of 4 files not imported." + Close << false << lead + names.arg(name);
        QTest::newRow("complete, name whole")
            << true << "Importing 1 of 1: " + name + "\r\n\r\n" + Complete << true << "";
        QTest::newRow("complete, name shortened")
            << true << "Importing 1 of 1: " + shortened + "\r\n\r\n" + Complete << true << "";
        QTest::newRow("complete, no last banner") << true << Complete << true << "";
        QTest::newRow("complete, no room") << true << Complete << false << "Import complete.";
    }

    void theSummaryTheBannerHolds()
    {
        QFETCH(bool, complete);
        QFETCH(QString, banner);
        QFETCH(bool, room);
        QFETCH(QString, message);
        const QString name = QString(200, QLatin1Char('a')) + QString(25, QLatin1Char('z')) + QStringLiteral(".txt");
        ImportSummary::Outcome outcome;
        outcome.entries = 4;
        outcome.lastBanner = {QStringLiteral("Importing 1 of 1: "), name, QString()};
        if (!complete) {
            outcome.stoppedBy = QStringLiteral("Cannot write to disk. The disk is full.");
            outcome.notImported = {{name, QStringLiteral("not saved")},
                                   {QStringLiteral("b.txt"), QStringLiteral("not imported")}};
        }
        const qsizetype holds = room ? banner.size() : 0;
        const ImportSummary::Told told =
            ImportSummary::tell(outcome, [holds](const QString &text) { return text.size() <= holds; });
        QCOMPARE(told.banner, banner);
        QCOMPARE(told.message, message);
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
};

QObject *makeImportRunTest()
{
    return new ImportRunTest;
}

#include "tst_importrun.moc"
