// The store side of the upkeep commands, without a window: the compaction
// run on a real encrypted store (its result, its failures, a full disk), the
// compaction sheet's texts, reading and deleting cards, and deleting every
// card in one transaction.
#include "JoinedThread.h"
#include "QuotaVfs.h"
#include "StoreFixture.h"
#include "StoreKeys.h"
#include "platform/Database.h"
#include "upkeep/CardDeletionStore.h"
#include "upkeep/StoreVacuum.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

qint64 upkeepFileSize(const QString &path)
{
    const QFileInfo info(path);
    // -1 for a missing file, so a vanished file is told apart from an empty one.
    return info.exists() ? info.size() : -1;
}

} // namespace

class UpkeepStoreTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StoreFixture> m_store;

    Database &db() { return m_store->db(); }
    QString file() const { return m_store->app->databaseFile(); }
    // The rollback journal SQLite keeps beside the store during a write; after a compaction or a
    // failed one it must be gone.
    QString journal() const { return file() + QStringLiteral("-journal"); }

    // Cards of some kilobytes each, so that deleting some leaves free pages.
    QList<qint64> addCards(int count)
    {
        QList<qint64> ids;
        // One transaction for all inserts; each text is "marmalade " 300 times (3,000 bytes) plus
        // its index, so deleting a share of the cards frees pages.
        db().begin();
        for (int i = 0; i < count; ++i)
            ids << m_store->addCard(QStringLiteral("card%1.txt").arg(i), QStringLiteral("/home/me/card%1.txt").arg(i),
                                    QByteArray("marmalade ").repeated(300) + QByteArray::number(i));
        db().commit();
        return ids;
    }

    QList<qint64> storedIds()
    {
        QList<qint64> ids;
        // Ordered by rowID, so two lists compare equal only when the same ids are kept.
        Query rows = db().select(QStringLiteral("SELECT rowID FROM cards ORDER BY rowID;"));
        while (rows.next())
            ids << rows.integer(0);
        return ids;
    }

    QStringList indexNames()
    {
        QStringList names;
        // Sorted by name, so deleting every card can be checked to drop no index.
        Query rows = db().select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name;"));
        while (rows.next())
            names << rows.text(0);
        return names;
    }

private slots:
    void init()
    {
        // A fresh store for every test function, reset again in cleanup.
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
    }

    void cleanup() { m_store.reset(); }

    // ---- The compaction sheet's texts ----

    // The compaction builds its copy in memory: it is refused when the free
    // memory cannot hold the store and the program's margin of 64 MB.
    void memoryRefusal_data()
    {
        QTest::addColumn<quint64>("store");
        QTest::addColumn<qint64>("available"); // -1: the system does not say
        QTest::addColumn<QString>("refusal");
        const quint64 mb = 1 << 20;
        QTest::newRow("plenty") << 400 * mb << qint64(8000 * mb) << QString();
        // The margin is 64 MB: a 400 MB store needs 464 MB, so exactly 464 × 1,048,576 bytes free
        // is accepted.
        QTest::newRow("exactly enough") << 400 * mb << qint64(464 * mb) << QString();
        // One byte short is refused, yet the free figure is still shown as 464 MB, not cut down to
        // 463.
        QTest::newRow("one byte short") << 400 * mb << qint64(464 * mb - 1)
                                        << "Vacuum needs about 464 MB of free memory for this card store, and 464 MB "
                                           "are free. Close other programs and try again. The card store is unchanged.";
        // 5,000 MB plus 64 gives 5,064, shown with a thousands separator.
        QTest::newRow("several GB") << 5000 * mb << qint64(1200 * mb)
                                    << "Vacuum needs about 5,064 MB of free memory for this card store, and 1,200 MB "
                                       "are free. Close other programs and try again. The card store is unchanged.";
        // When the system gives no free-memory figure, nothing is refused.
        QTest::newRow("not known") << 5000 * mb << qint64(-1) << QString();
    }

    void memoryRefusal()
    {
        QFETCH(quint64, store);
        QFETCH(qint64, available);
        QFETCH(QString, refusal);
        const std::optional<QString> said = StoreVacuum::memoryRefusal(
            store, available < 0 ? std::nullopt : std::optional<quint64>(quint64(available)));
        // value_or turns "no refusal" into an empty string, matching the empty expectation.
        QCOMPARE(said.value_or(QString()), refusal);
    }

    void sizeLine_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QString>("shown");
        // Below 1,000 bytes nothing follows the prefix.
        QTest::newRow("0 bytes") << qint64(0) << "";
        QTest::newRow("999 bytes") << qint64(999) << "";
        // Units step by 1,000 and show three significant digits: 1,000 is "1 KB", 1,234 is "1.23
        // KB", and 123,456 keeps a trailing point as "123. KB".
        QTest::newRow("1,000 bytes") << qint64(1000) << "1 KB";
        QTest::newRow("1,234 bytes") << qint64(1234) << "1.23 KB";
        QTest::newRow("123,456 bytes") << qint64(123456) << "123. KB";
        QTest::newRow("999,999 bytes") << qint64(999999) << "999. KB";
        // 5,242,880 bytes is 5 × 1,048,576, yet it reads 5.24 MB, because the units are powers of
        // 1,000.
        QTest::newRow("5,242,880 bytes") << qint64(5242880) << "5.24 MB";
        QTest::newRow("9 digits") << qint64(987654321) << "987. MB";
        QTest::newRow("10 digits") << qint64(1073741824) << "1.07 GB";
        QTest::newRow("13 digits") << qint64(1234567890123) << "1.23 TB";
        QTest::newRow("15 digits") << qint64(123456789012345) << "123. TB";
        QTest::newRow("unreadable") << qint64(-1) << "";
    }

    void sizeLine()
    {
        QFETCH(qint64, length);
        QFETCH(QString, shown);
        // A negative length stands for a size that could not be read and becomes nullopt.
        const std::optional<quint64> value = length < 0 ? std::nullopt : std::optional<quint64>(quint64(length));
        QCOMPARE(StoreVacuum::sizeLine(value), QStringLiteral("Your database size is ") + shown);
    }

    void timeAndProgressLines()
    {
        // Hours are not padded; minutes and seconds take two digits, set apart by " : ".
        QCOMPARE(StoreVacuum::startLine(QTime(9, 5, 7)), QStringLiteral("Start Time    9 : 05 : 07"));
        QCOMPARE(StoreVacuum::startLine(QTime(0, 0, 0)), QStringLiteral("Start Time    0 : 00 : 00"));
        QCOMPARE(StoreVacuum::startLine(QTime(23, 59, 59)), QStringLiteral("Start Time    23 : 59 : 59"));
        // 3,723 seconds is 1 hour, 2 minutes and 3 seconds.
        QCOMPARE(StoreVacuum::elapsedLine(3723), QStringLiteral("Elapsed Time    1 : 02 : 03"));
        QCOMPARE(StoreVacuum::elapsedLine(0), QStringLiteral("Elapsed Time    0 : 00 : 00"));
        // Whole hours, however many: 25 hours are not one.
        QCOMPARE(StoreVacuum::elapsedLine(25 * 3600 + 61), QStringLiteral("Elapsed Time    25 : 01 : 01"));
        // The argument is the number of dots, each preceded by a blank.
        QCOMPARE(StoreVacuum::runningLine(1), QStringLiteral("Vacuuming ."));
        QCOMPARE(StoreVacuum::runningLine(2), QStringLiteral("Vacuuming . ."));
        QCOMPARE(StoreVacuum::runningLine(3), QStringLiteral("Vacuuming . . ."));
    }

    // ---- Compaction ----

    void compactsAndKeepsEveryCard()
    {
        // 300 cards; the loop deletes indexes 0, 3, …, 297, which is 100 cards.
        const QList<qint64> ids = addCards(300);
        db().begin();
        for (int i = 0; i < ids.size(); i += 3)
            CardDeletionStore::deleteCard(db(), ids.at(i));
        db().commit();
        const QByteArray contents = storeContentDigest(db());
        const QList<qint64> kept = storedIds();
        const qint64 before = upkeepFileSize(file());

        // Starts at None; a finished run must leave Complete.
        std::atomic<App::VacuumState> state{App::VacuumState::None};
        // Runs on the file path while the fixture's connection stays open.
        const StoreVacuum::Result result = StoreVacuum::run(file(), m_store->app->databaseKey(), state);
        QVERIFY2(result.completed(), qPrintable(result.error ? result.error->message() : QString()));
        QCOMPARE(state.load(), App::VacuumState::Complete);

        // The file must shrink to under four fifths of its size, since a third of the cards are
        // gone.
        QVERIFY2(upkeepFileSize(file()) < before * 4 / 5,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(upkeepFileSize(file()))));
        QVERIFY(!QFileInfo::exists(journal()));
        // The open connection reads the compacted file: the same ids, the same bytes.
        QCOMPARE(storedIds(), kept);
        QCOMPARE(storeContentDigest(db()), contents);
        QCOMPARE(db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        // The file keeps its cipher settings: the tool opens it with them.
        QCOMPARE(cardsOpenedByTool(file(), QString::fromLatin1(StoreFixture::Password)), qint64(kept.size()));
        // The program's own opening with the same password also reads every kept card.
        QCOMPARE(cardsOpenedWith(file(), QString::fromLatin1(StoreFixture::Password)), qint64(kept.size()));
    }

    void failuresLeaveTheFileAsItWas_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("wrong key") << "wrong key";
        QTest::newRow("missing file") << "missing file";
        QTest::newRow("a writer holds the lock") << "lock held";
        QTest::newRow("full disk") << "full disk";
    }

    void failuresLeaveTheFileAsItWas()
    {
        QFETCH(QString, cause);
        const QList<qint64> ids = addCards(60);
        db().begin();
        for (int i = 0; i < ids.size(); i += 2)
            CardDeletionStore::deleteCard(db(), ids.at(i));
        db().commit();
        db().close(); // the connection that the quota file system does not see reopens below
        // Every failure must leave exactly these bytes, captured after the deletions were
        // committed.
        const QByteArray bytes = fileBytesOf(file());

        QString target = file();
        // Copied so the wrong-key row can replace it and so it can be moved into run.
        SecretBytes key = m_store->app->databaseKey();
        std::unique_ptr<Database> writer;
        std::unique_ptr<QuotaVfs> quota;
        if (cause == QLatin1String("wrong key"))
            key = storeKeyOf(QStringLiteral("Not-the-password1"));
        if (cause == QLatin1String("missing file"))
            target += QStringLiteral(".gone");
        if (cause == QLatin1String("lock held")) {
            // A second connection opens a transaction and holds it until the run returns, so the
            // run must report Busy.
            writer = m_store->app->db()->cloneUnconnected();
            QVERIFY(writer->connect());
            writer->begin();
        }
        if (cause == QLatin1String("full disk"))
            quota = std::make_unique<QuotaVfs>(16 * 1024);

        // Starts at Vacuuming, to show that a failure sets Error rather than leaving the state as
        // it was.
        std::atomic<App::VacuumState> state{App::VacuumState::Vacuuming};
        const StoreVacuum::Result result = StoreVacuum::run(target, std::move(key), state, nullptr, 200);
        quota.reset();
        if (writer)
            writer->rollback();
        writer.reset();

        QVERIFY(!result.completed());
        QCOMPARE(state.load(), App::VacuumState::Error);
        const QString message = StoreVacuum::failureMessage(*result.error);
        QVERIFY2(message.startsWith(QStringLiteral("Vacuum failed: ")), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("The card store is unchanged.")));
        if (cause == QLatin1String("wrong key"))
            QCOMPARE(result.error->kind(), DatabaseErrorKind::WrongKey);
        if (cause == QLatin1String("missing file"))
            QCOMPARE(result.error->kind(), DatabaseErrorKind::Missing);
        if (cause == QLatin1String("lock held")) {
            QCOMPARE(result.error->kind(), DatabaseErrorKind::Busy);
            QVERIFY(message.contains(QStringLiteral("database is locked")));
        }
        if (cause == QLatin1String("full disk")) {
            QVERIFY(QuotaVfs::wasFull());
            // 13 is SQLite's primary code for a full disk; masking with 0xff strips any extended
            // code bits.
            QCOMPARE(result.error->code() & 0xff, 13);
            QVERIFY(result.error->isDiskFull());
            QVERIFY(message.contains(QStringLiteral("free disk space")));
        }
        QCOMPARE(fileBytesOf(file()), bytes);
        QVERIFY(!QFileInfo::exists(journal()));
        // Reconnected, because the connection was closed before the bytes were captured.
        QVERIFY(db().connect());
        QCOMPARE(db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        // A later compaction works.
        std::atomic<App::VacuumState> again{App::VacuumState::None};
        // A failed run leaves nothing behind that would block the next one.
        QVERIFY(StoreVacuum::run(file(), m_store->app->databaseKey(), again).completed());
        QCOMPARE(again.load(), App::VacuumState::Complete);
    }

    void aStopBeforeTheStartCompactsNothing()
    {
        addCards(20);
        db().close();
        const QByteArray bytes = fileBytesOf(file());
        StoreVacuum::Control control;
        control.stopAndWait(); // nothing under way: returns at once
        std::atomic<App::VacuumState> state{App::VacuumState::None};
        // The control is already stopped, so the run returns Interrupted and the file keeps its
        // bytes.
        const StoreVacuum::Result result = StoreVacuum::run(file(), m_store->app->databaseKey(), state, &control);
        QVERIFY(!result.completed());
        QCOMPARE(result.error->kind(), DatabaseErrorKind::Interrupted);
        QCOMPARE(fileBytesOf(file()), bytes);
    }

    // A quit that comes after the compaction's last test of the stop, just
    // before VACUUM begins, stops it all the same: nothing is compacted.
    void aStopJustBeforeVacuumBeginsStopsIt_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("cardBytes");
        QTest::newRow("many small cards") << 60 << 0;
        // Each of the 4 cards is rewritten to 4 MiB of 'q'; deleting indexes 0 and 2 frees about 8
        // MiB.
        QTest::newRow("a few large cards") << 4 << 4 * 1024 * 1024;
    }

    void aStopJustBeforeVacuumBeginsStopsIt()
    {
        QFETCH(int, cards);
        QFETCH(int, cardBytes);
        const QList<qint64> ids = addCards(cards);
        for (const qint64 id : ids) {
            // With cardBytes 0 the cards keep the text addCards gave them.
            if (cardBytes > 0)
                db().execute(QStringLiteral("UPDATE cards SET cardDataText = ? WHERE rowID = ?;"),
                             {QByteArray(cardBytes, 'q'), id});
        }
        db().begin();
        for (int i = 0; i < ids.size(); i += 2)
            CardDeletionStore::deleteCard(db(), ids.at(i));
        db().commit();
        db().close();
        const QByteArray bytes = fileBytesOf(file());

        StoreVacuum::Control control;
        // The compaction waits there until the stop has been asked for.
        control.beforeVacuum = [&control] {
            // Polls every millisecond; stopAndWait from the test thread is what makes
            // stopRequested true.
            while (!control.stopRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        std::atomic<App::VacuumState> state{App::VacuumState::None};
        StoreVacuum::Result result;
        JoinedThread compaction(
            [&, key = m_store->app->databaseKey()]() mutable {
                result = StoreVacuum::run(file(), std::move(key), state, &control);
            },
            [&control] { control.stopAndWait(); });
        // The test waits for Vacuuming before stopping, so the stop comes after the run has
        // started, unlike the test above.
        QTRY_COMPARE(state.load(), App::VacuumState::Vacuuming);
        control.stopAndWait();
        // Joined before result is read, because the thread writes result.
        compaction.join();
        QVERIFY(!result.completed());
        QCOMPARE(result.error->kind(), DatabaseErrorKind::Interrupted);
        QCOMPARE(state.load(), App::VacuumState::Error);
        QCOMPARE(fileBytesOf(file()), bytes);
    }

    // ---- Cards ----

    void readsDeletesAndCountsByBoundId()
    {
        // Emptied first, so hasCards turns false after this one card is deleted.
        m_store->removeAllCards();
        // The apostrophe in the name and path checks that the values are bound, not spliced into
        // the SQL.
        const qint64 id = m_store->addCard(QStringLiteral("it's.txt"), QStringLiteral("/p/it's.txt"), "x");
        // Leading zeros and blanks are stored on purpose; the reads below expect them back
        // untrimmed.
        db().execute(QStringLiteral("UPDATE cards SET p_size = '0012', p_timeZone = ' CET ' WHERE rowID = ?;"), {id});
        const auto card = CardDeletionStore::readCard(db(), id);
        QVERIFY(card);
        QCOMPARE(card->fileName, QStringLiteral("it's.txt"));
        QCOMPARE(card->size, QStringLiteral("0012")); // as stored: no unit, no conversion
        QCOMPARE(card->path, QStringLiteral("/p/it's.txt"));
        QCOMPARE(card->creationDate, QStringLiteral("2024-01-02 03:04:05"));
        QCOMPARE(card->timeZone, QStringLiteral(" CET "));
        QCOMPARE(card->secondsFromGMT, QStringLiteral("0"));
        QCOMPARE(card->fileType, QStringLiteral("Text"));
        // For an id with no card, readCard gives nothing and deleteCard returns false.
        QVERIFY(!CardDeletionStore::readCard(db(), id + 1));
        QVERIFY(CardDeletionStore::hasCards(db()));
        QVERIFY(!CardDeletionStore::deleteCard(db(), id + 1));
        QVERIFY(CardDeletionStore::deleteCard(db(), id));
        QVERIFY(!CardDeletionStore::hasCards(db()));
    }

    void summaryLines()
    {
        // Eight values are given, but the last one, the file type, does not appear in the summary.
        const QString summary = CardDeletionStore::cardSummary(
            QStringLiteral("3"), {"a.txt", "12", "/p/a.txt", "2024-01-02 03:04:05", "2024-02-03 04:05:06", "UTC", "-3600",
                                  "Text"});
        // Labels are padded so every value starts at column 21; lines are joined by CRLF with none
        // after the last.
        QCOMPARE(summary, QStringLiteral("Deleting card:      3\r\n"
                                         "Filename:           a.txt\r\n"
                                         "Size:               12\r\n"
                                         "Path:               /p/a.txt\r\n"
                                         "Creation Date:      2024-01-02 03:04:05\r\n"
                                         "Modification Date:  2024-02-03 04:05:06\r\n"
                                         "Time Zone:          UTC\r\n"
                                         "Seconds from GMT:   -3600"));
    }

    void deletingEveryCardKeepsTheRest()
    {
        addCards(25);
        const QByteArray settings = settingsRowsOf(db());
        const QStringList indexes = indexNames();
        // Checks that an index exists, so the index comparison after the deletion is not vacuous.
        QVERIFY(indexes.contains(QStringLiteral("cards_p_fileName")));
        const QList<qint64> ids = storedIds();

        CardDeletionStore::AllCardsDeletion deletion(db());
        // Opens the transaction that rowIds, deleteCard and commit all work inside.
        deletion.begin();
        // Every card, in the order the store gives them.
        QList<qint64> read = deletion.rowIds();
        // Sorted, because the order of rowIds is not fixed.
        std::sort(read.begin(), read.end());
        QCOMPARE(read, ids);
        for (qint64 id : deletion.rowIds())
            deletion.deleteCard(id);
        deletion.commit();

        QVERIFY(!CardDeletionStore::hasCards(db()));
        // Only card rows go: settings rows and indexes stay as they were.
        QCOMPARE(settingsRowsOf(db()), settings);
        QCOMPARE(indexNames(), indexes);
        QCOMPARE(db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    }

    void anUnfinishedDeletionKeepsEveryCard_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("given up before the commit") << false;
        QTest::newRow("full disk") << true;
    }

    void anUnfinishedDeletionKeepsEveryCard()
    {
        QFETCH(bool, fullDisk);
        addCards(60);
        const QByteArray contents = storeContentDigest(db());
        std::unique_ptr<QuotaVfs> quota;
        if (fullDisk) {
            db().close();
            quota = std::make_unique<QuotaVfs>(16 * 1024);
            // Reconnected after the quota is installed, so this connection writes through it.
            QVERIFY(db().connect());
        }
        bool failed = false;
        {
            CardDeletionStore::AllCardsDeletion deletion(db());
            try {
                deletion.begin();
                for (qint64 id : deletion.rowIds())
                    deletion.deleteCard(id);
                // Without the quota, commit is never called, and leaving the block must roll back
                // every deletion.
                if (fullDisk)
                    deletion.commit();
            } catch (const DatabaseError &error) {
                failed = true;
                // Under the quota, some step must throw a full-disk error.
                QVERIFY(error.isDiskFull());
            }
        }
        QCOMPARE(failed, fullDisk);
        // Closed before the quota goes and reconnected without it, so the check reads the file as
        // it is on disk.
        db().close();
        quota.reset();
        QVERIFY(db().connect());
        // The same digest as before means every card survived.
        QCOMPARE(storeContentDigest(db()), contents);
        QCOMPARE(db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    }

    void theConfirmationPhraseIsExact_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirms");
        // Only the exact phrase confirms: case matters, and blanks are neither trimmed nor
        // collapsed.
        QTest::newRow("exact") << "DELETE ALL CARDS" << true;
        QTest::newRow("lower case") << "delete all cards" << false;
        QTest::newRow("mixed case") << "Delete All Cards" << false;
        QTest::newRow("a blank before") << " DELETE ALL CARDS" << false;
        QTest::newRow("a blank after") << "DELETE ALL CARDS " << false;
        QTest::newRow("two blanks") << "DELETE  ALL CARDS" << false;
        QTest::newRow("one letter short") << "DELETE ALL CARD" << false;
        // An empty entry never confirms.
        QTest::newRow("empty") << "" << false;
    }

    void theConfirmationPhraseIsExact()
    {
        QFETCH(QString, typed);
        QFETCH(bool, confirms);
        QCOMPARE(CardDeletionStore::isConfirmationPhrase(typed), confirms);
    }
};

QObject *makeUpkeepStoreTest()
{
    return new UpkeepStoreTest;
}

#include "tst_upkeepstore.moc"
