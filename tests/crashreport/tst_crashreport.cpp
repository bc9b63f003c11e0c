// Two small test objects for the crash-report check (check.cmake): the first
// passes, the second ends as TAVREL_TEST_CRASH says, after the first has run,
// so that the process has been through QTest::qExec once already.
#include <QTest>

#include <cstdlib>
#include <csignal>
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

private slots:
    void crashes()
    {
        const QByteArray how = qgetenv("TAVREL_TEST_CRASH");
        if (how == "abort") {
            std::abort();
        } else if (how == "segv") {
            // A page that may not be written (no null pointer: the
            // sanitizer build would report that before any signal).
            void *page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            QVERIFY(page != MAP_FAILED);
            *static_cast<volatile int *>(page) = 1;
        } else if (how == "heap") {
            // Freed twice: glibc aborts, or AddressSanitizer reports it.
            char *volatile block = static_cast<char *>(std::malloc(64));
            std::free(block);
            std::free(block);
        } else if (how == "watchdog") {
            // Waits for a state that never comes, past QTEST_FUNCTION_TIMEOUT.
            QVERIFY(QTest::qWaitFor([] { return false; }, 10 * 60 * 1000));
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
