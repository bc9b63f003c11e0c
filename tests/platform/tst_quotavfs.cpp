// The full-disk file system of the tests (QuotaVfs.h) is as thread-safe as
// the code it stands beside: files opened through it are used on other
// threads while another QuotaVfs is made and more files are opened.
#include "JoinedThread.h"
#include "QuotaVfs.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <limits>
#include <list>

class QuotaVfsTest : public QObject
{
    Q_OBJECT

private slots:
    void usedOnThreadsWhileMadeAgain()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        constexpr int Threads = 4;
        std::atomic<bool> stop{false};
        std::atomic<int> rounds{0};
        std::atomic<int> failures{0};
        std::list<JoinedThread> threads;
        for (int t = 0; t < Threads; ++t) {
            const QByteArray file = folder.filePath(QStringLiteral("t%1.db").arg(t)).toUtf8();
            threads.emplace_back(
                [&, file] {
                    while (!stop) {
                        // Opened through whichever file system is the default now.
                        sqlite3 *db = nullptr;
                        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
                                != SQLITE_OK
                            || sqlite3_exec(db,
                                            "CREATE TABLE IF NOT EXISTS t (v TEXT); INSERT INTO t VALUES ('a');"
                                            "SELECT count(*) FROM t;",
                                            nullptr, nullptr, nullptr)
                                   != SQLITE_OK)
                            ++failures;
                        sqlite3_close(db);
                        ++rounds;
                    }
                },
                [&] { stop = true; });
        }
        for (int made = 0; made < 200; ++made) {
            const QuotaVfs quota(std::numeric_limits<sqlite3_int64>::max());
            const int target = rounds + Threads;
            QVERIFY(QTest::qWaitFor([&] { return rounds >= target; }, 5 * 60 * 1000));
        }
        stop = true;
        threads.clear();
        QCOMPARE(failures.load(), 0);
    }
};

QObject *makeQuotaVfsTest()
{
    return new QuotaVfsTest;
}

#include "tst_quotavfs.moc"
