#include "StoreFixture.h"
#include "platform/NativeName.h"
#include "search/ParallelSearch.h"
#include "search/WordSearch.h"
#include "shared/ResultListModel.h"

#include <QtTest>

// A search split over worker connections finds the rows of the one
// statement, in its order: ties of one name, NULL names and paths, names
// and paths stored as BLOBs or written as numbers, letter case, bytes that
// are not UTF-8, gaps in the rowIDs, every sort order, the phrase's order
// and the many-words form.
class ParallelSearchTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<StoreFixture> m_store;

    static QStringList listed(const ResultListModel &rows)
    {
        QStringList lines;
        for (int row = 0; row < rows.rowCount(); ++row)
            lines << QStringLiteral("%1|%2|%3")
                         .arg(rows.rowId(row))
                         .arg(rows.cell(row, ResultListModel::FileNameColumn), rows.cell(row, ResultListModel::PathColumn));
        return lines;
    }

    // The rows of a search through the workers, shown; -1 when it failed.
    int search(const WordSearch::Statement &statement, const WordSearch::Sort &sort, ResultListModel &rows)
    {
        Database &db = m_store->db();
        if (statement.condition.isEmpty()) {
            const int count = ParallelSearch::readAll(db, statement, rows, 0);
            rows.showRead(true);
            return count;
        }
        QObject context;
        bool ended = false;
        int count = -1;
        ParallelSearch::start(db, statement, sort, 0, &context, [&](ParallelSearch::Outcome &outcome) {
            ended = true;
            if (outcome.error)
                qWarning("%s", qPrintable(outcome.error->message()));
            if (!outcome.error && !outcome.stoppedByLockWait) {
                count = rows.take(std::move(outcome.rows));
                rows.showRead(true);
            }
        });
        if (!QTest::qWaitFor([&ended] { return ended; }, 20000))
            return -2;
        return count;
    }

    static WordSearch::Statement catOrDog()
    {
        return WordSearch::build({QStringLiteral("cat"), QStringLiteral("dog")}, WordSearch::defaultColumns(),
                                 WordSearch::Sort{});
    }

private slots:
    void initTestCase()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
        m_store->removeAllCards();
        Database &db = m_store->db();
        const QStringList names{QStringLiteral("same.txt"), QStringLiteral("Same.txt"), QStringLiteral("b.txt"),
                                NativeName::decode("caf\xE9.txt"), QStringLiteral("a.txt"), QStringLiteral("é.txt")};
        const char *const texts[] = {"the cat sat", "a dog barked", "cat and dog", "nothing here", "CAT"};
        Transaction transaction(db);
        for (int i = 0; i < 3000; ++i) {
            const QString name = names.at(i % names.size());
            const QString path = QStringLiteral("/p/%1/").arg(i % 7) + name;
            m_store->addCard(name, path, texts[i % 5]);
        }
        db.execute(QStringLiteral("UPDATE cards SET p_fileName = NULL WHERE rowID % 97 = 0;"));
        db.execute(QStringLiteral("UPDATE cards SET p_path = NULL WHERE rowID % 89 = 0;"));
        // Names and paths as another program may write them: BLOBs (bytes,
        // after every text), and numbers, which these TEXT columns store as
        // text (so the merge never meets a number).
        db.execute(QStringLiteral("UPDATE cards SET p_fileName = CAST(p_fileName AS BLOB) WHERE rowID % 31 = 0;"));
        db.execute(QStringLiteral("UPDATE cards SET p_path = CAST(upper(p_path) AS BLOB) WHERE rowID % 37 = 0;"));
        db.execute(QStringLiteral("UPDATE cards SET p_fileName = rowID % 11 - 5 WHERE rowID % 41 = 0;"));
        db.execute(QStringLiteral("UPDATE cards SET p_fileName = (rowID % 7) * 1.5 - 4 WHERE rowID % 43 = 0;"));
        db.execute(QStringLiteral("UPDATE cards SET p_path = rowID % 5 + 0.25 WHERE rowID % 47 = 0;"));
        db.execute(QStringLiteral("DELETE FROM cards WHERE rowID BETWEEN 1000 AND 1400 OR rowID % 13 = 0;"));
        QCOMPARE(db.selectValue(QStringLiteral("SELECT count(*) FROM cards WHERE typeof(p_fileName) IN "
                                               "('integer', 'real') OR typeof(p_path) IN ('integer', 'real');")),
                 QStringLiteral("0"));
        transaction.commit();
        ParallelSearch::setThreshold(1);
    }

    void cleanupTestCase()
    {
        ParallelSearch::setThreshold(0);
        ParallelSearch::closeWorkers();
        m_store.reset();
    }

    void sameRowsInTheSameOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<bool>("phrase");
        QTest::addColumn<int>("maxBound");
        for (const QString &text : {QString(), QStringLiteral("cat"), QStringLiteral("cat dog"), QStringLiteral("é")}) {
            for (int column : {0, 3}) {
                for (bool ascending : {true, false})
                    QTest::addRow("'%s' column %d %s", qPrintable(text), column, ascending ? "ascending" : "descending")
                        << text << column << ascending << false << 999;
            }
        }
        QTest::newRow("phrase") << QStringLiteral("cat and") << 0 << true << true << 999;
        QTest::newRow("many words, through the words table") << QStringLiteral("cat dog sat") << 0 << true << false << 2;
        QTest::newRow("nothing found") << QStringLiteral("zebra") << 0 << true << false << 999;
    }

    void sameRowsInTheSameOrder()
    {
        QFETCH(QString, text);
        QFETCH(int, column);
        QFETCH(bool, ascending);
        QFETCH(bool, phrase);
        QFETCH(int, maxBound);
        Database &db = m_store->db();
        const WordSearch::Sort sort = phrase ? WordSearch::Sort::rowIdOrder() : WordSearch::Sort{column, ascending};
        const QStringList words = phrase ? QStringList{WordSearch::phrase(text)} : WordSearch::words(text);
        const WordSearch::Statement statement =
            WordSearch::build(words, WordSearch::defaultColumns(), sort, maxBound);

        ResultListModel one;
        WordSearch::prepareWords(db, statement);
        Query query = db.select(statement.sql, statement.values);
        const int oneCount = one.read(query);
        one.showRead(true);

        ResultListModel split;
        const int splitCount = search(statement, sort, split);

        QCOMPARE(splitCount, oneCount);
        QCOMPARE(listed(split), listed(one));
        if (text == QLatin1String("zebra"))
            QCOMPARE(oneCount, 0);
        else
            QVERIFY(oneCount > 100);
    }

    // The newest search wins: one started before it, or stopped, never
    // hands its rows over.
    void theNewestSearchWins()
    {
        Database &db = m_store->db();
        QObject context;
        QStringList ended;
        const auto record = [&ended](const char *name) {
            return [&ended, name](ParallelSearch::Outcome &) { ended << QString::fromLatin1(name); };
        };
        ParallelSearch::start(db, catOrDog(), WordSearch::Sort{}, 0, &context, record("first"));
        ParallelSearch::start(db, catOrDog(), WordSearch::Sort{}, 0, &context, record("second"));
        QVERIFY(QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, 20000));
        ParallelSearch::start(db, catOrDog(), WordSearch::Sort{}, 0, &context, record("stopped"));
        ParallelSearch::stop();
        QTest::qWait(300);
        QCOMPARE(ended, QStringList{"second"});
    }

    // The worker connections read the store after a compaction and after a
    // re-key (made while a search is under way: it ends with its rows or as
    // stopped, never with the old key's failure), and after being closed.
    void workersAfterCompactionAndRekey()
    {
        Database &db = m_store->db();
        ResultListModel rows;
        const int found = search(catOrDog(), WordSearch::Sort{}, rows);
        QVERIFY(found > 100);
        const QStringList expected = listed(rows);

        db.execute(QStringLiteral("VACUUM;"));
        QCOMPARE(search(catOrDog(), WordSearch::Sort{}, rows), found);
        QCOMPARE(listed(rows), expected);

        QObject context;
        std::optional<bool> stoppedOrFound;
        ParallelSearch::start(db, catOrDog(), WordSearch::Sort{}, 0, &context,
                              [&stoppedOrFound](ParallelSearch::Outcome &outcome) {
                                  stoppedOrFound = !outcome.error;
                              });
        QVERIFY(db.rekey(SecretBytes("aes256:another key", 18)));
        QVERIFY(QTest::qWaitFor([&stoppedOrFound] { return stoppedOrFound.has_value(); }, 20000));
        QVERIFY(*stoppedOrFound);
        QCOMPARE(search(catOrDog(), WordSearch::Sort{}, rows), found);
        QCOMPARE(listed(rows), expected);

        ParallelSearch::closeWorkers();
        QCOMPARE(ParallelSearch::workerState().open, 0);
        QCOMPARE(search(catOrDog(), WordSearch::Sort{}, rows), found);
        QCOMPARE(listed(rows), expected);
    }

    // The workers are keyed with the key the cipher derives and hold none;
    // a re-key closes every one of them before it starts, with no search
    // under way, and the next search keys them again with the new key.
    void workersHoldNoKeyAndCloseAtARekey()
    {
        Database &db = m_store->db();
        ResultListModel rows;
        const int found = search(catOrDog(), WordSearch::Sort{}, rows);
        QVERIFY(found > 100);
        QVERIFY(ParallelSearch::workerState().open > 1);
        QCOMPARE(ParallelSearch::workerState().holdingKey, 0);

        QVERIFY(db.rekey(SecretBytes("aes256:a third key", 18)));
        QCOMPARE(ParallelSearch::workerState().open, 0);

        QCOMPARE(search(catOrDog(), WordSearch::Sort{}, rows), found);
        QVERIFY(ParallelSearch::workerState().open > 1);
        QCOMPARE(ParallelSearch::workerState().holdingKey, 0);
    }

    // A list of every card has the workers connected a moment later; a
    // re-key in that moment leaves no copy of the old key waiting and the
    // workers closed (no worker is opened under the old key), and a search after it runs once under the new key and
    // keeps the workers it opened.
    void aRekeyAfterTheListLeavesNoWorkerUnderTheOldKey()
    {
        if (QThread::idealThreadCount() < 2)
            QSKIP("One core: the list connects no workers.");
        Database &db = m_store->db();
        QVERIFY(QTest::qWaitFor([] { return ParallelSearch::workerState().connecting == 0; }, 20000));
        ParallelSearch::closeWorkers();
        ResultListModel rows;
        const WordSearch::Statement all =
            WordSearch::build(WordSearch::words(QString()), WordSearch::defaultColumns(), WordSearch::Sort{});
        QVERIFY(search(all, WordSearch::Sort{}, rows) > 100);
        QCOMPARE(ParallelSearch::workerState().connecting, 1);
        QVERIFY(db.rekey(SecretBytes("aes256:a fourth key", 19)));
        QCOMPARE(Database::keyHolders(), 1); // the store connection's key alone

        QObject context;
        int ended = 0;
        int found = -1;
        ParallelSearch::start(db, catOrDog(), WordSearch::Sort{}, 0, &context,
                              [&](ParallelSearch::Outcome &outcome) {
                                  ++ended;
                                  if (!outcome.error && !outcome.stoppedByLockWait)
                                      found = int(outcome.rows.size());
                              });
        QVERIFY(QTest::qWaitFor([&ended] { return ended > 0; }, 20000));
        const int opened = ParallelSearch::workerState().open;
        QVERIFY(QTest::qWaitFor([] { return ParallelSearch::workerState().connecting == 0; }, 20000));
        QCOMPARE(ended, 1);
        QVERIFY(found > 100);
        const ParallelSearch::WorkerState state = ParallelSearch::workerState();
        QVERIFY(opened > 1);
        QCOMPARE(state.open, opened);
        QCOMPARE(state.holdingKey, 0);
        QCOMPARE(search(catOrDog(), WordSearch::Sort{}, rows), found);
    }

    // The derived key opens the store on its own; a key derived from
    // another key does not.
    void theDerivedKeyOpensTheStore()
    {
        Database &db = m_store->db();
        const SecretBytes derived = db.derivedKey();
        QCOMPARE(derived.size(), 67);
        QVERIFY(derived.view().startsWith("x'"));
        std::unique_ptr<Database> raw = db.cloneUnconnected(derived);
        QVERIFY(raw->opensSameStoreAs(db));
        QVERIFY(raw->connect());
        raw->forgetKey();
        QVERIFY(!raw->hasEncryptionKey());
        QCOMPARE(raw->selectValue(QStringLiteral("SELECT count(*) FROM cards;")),
                 db.selectValue(QStringLiteral("SELECT count(*) FROM cards;")));
        // A raw key is its own derived key.
        QVERIFY(raw->cloneUnconnected(derived)->derivedKey() == derived);

        Database other;
        other.setDatabaseFile(db.databaseFile());
        other.setEncryptionKey(SecretBytes("aes256:not the key", 18));
        std::unique_ptr<Database> wrong = other.cloneUnconnected(other.derivedKey());
        QVERIFY(!wrong->connect());
        QCOMPARE(wrong->lastError().kind(), DatabaseErrorKind::WrongKey);
    }
};

QObject *makeParallelSearchTest()
{
    return new ParallelSearchTest;
}

#include "tst_parallelsearch.moc"
