#include "HeldWriteLock.h"
#include "ImportWindowFixture.h"
#include "SearchWait.h"

#include "import/CardImport.h"

#include <QPlainTextEdit>
#include <QtTest>

namespace {

const QString Complete = QStringLiteral("Import complete. Click me to close.");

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
    // "large…" a file of 5 MB (read on a pool thread, stored in a step of
    // its own), others files holding their own name.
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
                + runEnd(2, importing(3, 3, "c.txt") + "\r\n\r\n1 not imported: refused.txt (not saved: refused)."
                                + "\r\n\r\n" + Complete))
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
                + runEnd(2, importing(5, 5, "e.txt") + "\r\n\r\n3 not imported: gone.txt (not found), pipe.txt "
                                                       "(cannot be read), memory.bin (cannot be read).\r\n\r\n"
                                + Complete))
            << 2;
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
    // as stored without its data, apart from the files not imported.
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
        QVERIFY2(banners.last().endsWith(QStringLiteral("\r\n\r\n1 over 100 MB, stored without its data: huge.bin."
                                                        "\r\n\r\n1 not imported: refused.txt (not saved: refused)."
                                                        "\r\n\r\n")
                                         + Complete),
                 qPrintable(banners.last()));
        QCOMPARE(m_import->cardNames(), QStringList{"huge.bin"});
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
        QVERIFY2(banners.last().contains(QStringLiteral("The import stopped: Another program is using the card store.")),
                 qPrintable(banners.last()));
        QCOMPARE(m_import->cardCount(), 0);
    }
};

QObject *makeImportRunTest()
{
    return new ImportRunTest;
}

#include "tst_importrun.moc"
