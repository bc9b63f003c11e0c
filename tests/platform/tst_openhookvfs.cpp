// The open hook of the tests (OpenHookVfs.h) is as thread-safe as the code
// it stands beside: a connection opened through one keeps the file system
// below it after the hook has gone and another is made over another file
// system, and connections on other threads open and write through it while
// it is made again and again, over a full-disk file system and without.
#include "JoinedThread.h"
#include "OpenHookVfs.h"
#include "QuotaVfs.h"
#include "Waits.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <limits>
#include <list>
#include <memory>
#include <optional>

namespace {

struct CloseConnection
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

// Opened through whichever file system is the default now.
Connection openedNow(const QByteArray &file)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection connection(db);
    return rc == SQLITE_OK ? std::move(connection) : Connection();
}

} // namespace

class OpenHookVfsTest : public QObject
{
    Q_OBJECT

private slots:
    // Opened through a hook over a full disk: its journal still meets the
    // full disk after a hook is made over the real file system.
    void aConnectionKeepsTheFileSystemBelowIt()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray file = folder.filePath(QStringLiteral("store.db")).toUtf8();
        {
            const Connection db = openedNow(file);
            QVERIFY(db);
            QCOMPARE(sqlite3_exec(db.get(), "CREATE TABLE t (v TEXT);", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        Connection held;
        {
            const QuotaVfs fullDisk(0);
            const OpenHookVfs hook([] {});
            held = openedNow(file);
            QVERIFY(held);
            QVERIFY(OpenHookVfs::called());
        }
        const OpenHookVfs overTheRealOne([] {});
        QCOMPARE(sqlite3_exec(held.get(), "INSERT INTO t VALUES ('a');", nullptr, nullptr, nullptr), SQLITE_FULL);
        const Connection other = openedNow(file);
        QVERIFY(other);
        QCOMPARE(sqlite3_exec(other.get(), "INSERT INTO t VALUES ('b');", nullptr, nullptr, nullptr), SQLITE_OK);
    }

    void usedOnThreadsWhileMadeAgain()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        constexpr int Threads = 4;
        constexpr int Made = 200;
        std::atomic<bool> stop{false};
        std::atomic<int> rounds{0};
        std::atomic<int> failures{0};
        std::atomic<int> hooksCalled{0};
        std::list<JoinedThread> threads;
        for (int t = 0; t < Threads; ++t) {
            const QByteArray file = folder.filePath(QStringLiteral("t%1.db").arg(t)).toUtf8();
            threads.emplace_back(
                [&, file] {
                    // Each connection writes again in the next round, after
                    // the next one has been opened.
                    Connection previous;
                    while (!stop) {
                        Connection db = openedNow(file);
                        if (!db
                            || sqlite3_exec(db.get(),
                                            "CREATE TABLE IF NOT EXISTS t (v TEXT); INSERT INTO t VALUES ('a');"
                                            "SELECT count(*) FROM t;",
                                            nullptr, nullptr, nullptr)
                                   != SQLITE_OK
                            || (previous
                                && sqlite3_exec(previous.get(), "INSERT INTO t VALUES ('b');", nullptr, nullptr, nullptr)
                                       != SQLITE_OK))
                            ++failures;
                        previous = std::move(db);
                        ++rounds;
                    }
                },
                [&] { stop = true; });
        }
        for (int made = 0; made < Made; ++made) {
            // Every other one stands on a full-disk file system that never fills.
            std::optional<QuotaVfs> quota;
            if (made % 2)
                quota.emplace(std::numeric_limits<sqlite3_int64>::max());
            const OpenHookVfs hook([&hooksCalled] { ++hooksCalled; });
            const int target = rounds + Threads;
            QVERIFY(QTest::qWaitFor([&] { return OpenHookVfs::called() && rounds >= target; }, StateWaitMs));
        }
        stop = true;
        threads.clear();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(hooksCalled.load(), Made);
    }
};

QObject *makeOpenHookVfsTest()
{
    return new OpenHookVfsTest;
}

#include "tst_openhookvfs.moc"
