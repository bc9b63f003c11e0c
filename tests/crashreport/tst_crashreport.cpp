// Two small test objects for the crash-report check (check.cmake): the first
// passes, the second ends as TAVREL_TEST_CRASH says, after the first has run,
// so that the process has been through QTest::qExec once already.
#include "JoinedThread.h"

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <csignal>
#include <memory>
#include <vector>
#include <sys/mman.h>

class FirstObjectTest : public QObject
{
    Q_OBJECT

private slots:
    void passes() { QVERIFY(true); }
};

class CrashingObjectTest : public QObject
{
    Q_OBJECT

    static QByteArray how() { return qgetenv("TAVREL_TEST_CRASH"); }

    // Waits for a state that never comes, past QTEST_FUNCTION_TIMEOUT.
    static bool waitsForever()
    {
        return QTest::qWaitFor([] { return false; }, 10 * 60 * 1000);
    }

    // A gate that no one opens: what waits at it after the last test
    // object waits past the limit.
    static TestGate &never()
    {
        static TestGate gate;
        return gate;
    }

    // A page that may not be written (no null pointer: the sanitizer build
    // would report that before any signal).
    static volatile int *unwritable()
    {
        void *page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return page == MAP_FAILED ? nullptr : static_cast<volatile int *>(page);
    }

private slots:
    void initTestCase()
    {
        if (how() == "inithang")
            QVERIFY(waitsForever());
    }

    void cleanupTestCase()
    {
        if (how() == "cleanuphang")
            QVERIFY(waitsForever());
    }

    // For "progressing", a test function that runs past QTEST_FUNCTION_TIMEOUT
    // as a whole, its data function and its rows each well within it (QtTest
    // times the rows together): nothing is reported. The waits are the
    // durations under test.
    void crashes_data()
    {
        QTest::addColumn<int>("row");
        const int limit = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT");
        if (how() == "datahang") {
            QVERIFY(waitsForever());
        } else if (how() == "progressing") {
            QTest::qWait(limit * 45 / 100);
            for (int row = 1; row <= 3; ++row)
                QTest::addRow("%d", row) << limit / 4;
        }
    }

    void crashes()
    {
        const QByteArray how = this->how();
        if (how == "abort") {
            std::abort();
        } else if (how == "segv") {
            volatile int *page = unwritable();
            QVERIFY(page);
            *page = 1;
        } else if (how == "threads") {
            // The main thread and others, let go together, write to the page
            // at once.
            volatile int *page = unwritable();
            QVERIFY(page);
            constexpr int Others = 7;
            std::atomic<int> ready{0};
            const auto crash = [page, &ready] {
                ++ready;
                while (ready.load() < Others + 1) {
                }
                *page = 1;
            };
            std::vector<std::unique_ptr<JoinedThread>> others;
            for (int i = 0; i < Others; ++i)
                others.push_back(std::make_unique<JoinedThread>(crash));
            crash();
        } else if (how == "apphang") {
            // The application object waits at its end for a pool whose work
            // never ends.
            auto *pool = new QThreadPool(QCoreApplication::instance());
            pool->start([] { never().wait(); });
        } else if (how == "exithang") {
            std::atexit([] { never().wait(); });
        } else if (how == "heap") {
            // Freed twice: glibc aborts, or AddressSanitizer reports it.
            char *volatile block = static_cast<char *>(std::malloc(64));
            std::free(block);
            std::free(block);
        } else if (how == "useafterfree") {
            // AddressSanitizer reports it; the sanitizer build only.
            char *volatile block = static_cast<char *>(std::malloc(64));
            std::free(block);
            block[1] = 'x';
        } else if (how == "overflow") {
            // UndefinedBehaviorSanitizer reports it; the sanitizer build only.
            volatile int largest = INT_MAX;
            const int past = largest + 1;
            QVERIFY(past != 0);
        } else if (how == "watchdog") {
            QVERIFY(waitsForever());
        } else if (how == "progressing") {
            QFETCH(int, row);
            QTest::qWait(row);
        } else if (how == "fail") {
            QFAIL("a check that fails");
        }
        QVERIFY2(!how.isEmpty(), "TAVREL_TEST_CRASH is not set");
    }
};

QObject *makeFirstObjectTest()
{
    return new FirstObjectTest;
}

QObject *makeCrashingObjectTest()
{
    return new CrashingObjectTest;
}

#include "tst_crashreport.moc"
