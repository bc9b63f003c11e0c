#include "Waits.h"

#include "platform/QuitSignals.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const int Taken[] = {SIGTERM, SIGHUP, SIGINT};

volatile sig_atomic_t g_earlier[NSIG] = {};

void earlierHandler(int signal)
{
    g_earlier[signal] = g_earlier[signal] + 1;
}

void childSays(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void childWaits()
{
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        childSays("NOTHING SENT");
}

} // namespace

// argv: --quit-signals-child. As a program's main() takes the signals: at
// once, then (after a line on its input) the event loop with the object,
// which says it runs and ends at the first request; then, with the object
// gone, it waits for another line and ends with 0.
int runQuitSignalsChild(int argc, char *argv[])
{
    QuitSignals::takeForProcess();
    childSays("TAKEN");
    childWaits();
    int code = 0;
    {
        QCoreApplication application(argc, argv);
        QuitSignals quitSignals;
        QObject::connect(&quitSignals, &QuitSignals::quitAsked, &application, [](int signal) {
            childSays("ASKED " + QByteArray::number(signal));
            QCoreApplication::exit(0);
        });
        QTimer::singleShot(0, &application, [] { childSays("RUNNING"); });
        code = QCoreApplication::exec();
    }
    childSays("ENDED");
    childWaits();
    childSays("DONE");
    return code;
}

class TestQuitSignals : public QObject
{
    Q_OBJECT

private slots:
    // While the object lives, each signal is a request; as it goes, the
    // handlers there before it (a program's own) are the ones that run.
    void theEarlierHandlersComeBackWhenItGoes()
    {
        struct sigaction before[std::size(Taken)] = {};
        const auto restore = qScopeGuard([&before] {
            for (size_t i = 0; i < std::size(Taken); ++i)
                ::sigaction(Taken[i], &before[i], nullptr);
        });
        struct sigaction earlier = {};
        earlier.sa_handler = &earlierHandler;
        sigemptyset(&earlier.sa_mask);
        for (size_t i = 0; i < std::size(Taken); ++i) {
            QCOMPARE(::sigaction(Taken[i], &earlier, &before[i]), 0);
            g_earlier[Taken[i]] = 0;
        }

        QList<int> asked;
        {
            QuitSignals quitSignals;
            connect(&quitSignals, &QuitSignals::quitAsked, this, [&asked](int signal) { asked << signal; });
            for (const int signal : Taken) {
                ::kill(::getpid(), signal);
                QVERIFY(QTest::qWaitFor([&] { return asked.contains(signal); }, StateWaitMs));
            }
            QCOMPARE(asked, QList<int>(std::begin(Taken), std::end(Taken)));
        }
        // A signal a thread sends its own process is handled before kill() returns.
        for (const int signal : Taken) {
            QCOMPARE(int(g_earlier[signal]), 0);
            ::kill(::getpid(), signal);
            QCOMPARE(int(g_earlier[signal]), 1);
        }
        // Nothing reads the requests any more.
        bool turned = false;
        QTimer::singleShot(0, this, [&turned] { turned = true; });
        QVERIFY(QTest::qWaitFor([&turned] { return turned; }, StateWaitMs));
        QCOMPARE(asked.size(), qsizetype(std::size(Taken)));
    }

    void aProgramKeepsThemFromItsStartToItsEnd_data()
    {
        QTest::addColumn<QList<int>>("ignored"); // at the start, as nohup does
        QTest::addColumn<QList<int>>("before"); // sent before the event loop runs
        QTest::addColumn<QList<int>>("running"); // sent once it runs
        QTest::addColumn<int>("asked");
        QTest::newRow("SIGTERM") << QList<int>{} << QList<int>{SIGTERM} << QList<int>{} << SIGTERM;
        QTest::newRow("SIGHUP") << QList<int>{} << QList<int>{SIGHUP} << QList<int>{} << SIGHUP;
        QTest::newRow("SIGINT") << QList<int>{} << QList<int>{SIGINT} << QList<int>{} << SIGINT;
        QTest::newRow("SIGHUP ignored at the start")
            << QList<int>{SIGHUP} << QList<int>{SIGHUP} << QList<int>{SIGTERM} << SIGTERM;
    }

    // A program that takes the signals at its start: one that comes before
    // its event loop runs is a request once it runs; one that comes once the
    // object has gone ends nothing; one ignored at the start stays ignored
    // all along, the program going on.
    void aProgramKeepsThemFromItsStartToItsEnd()
    {
        QFETCH(QList<int>, ignored);
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, running);
        QFETCH(int, asked);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.setChildProcessModifier([ignored] {
            for (const int signal : ignored)
                ::signal(signal, SIG_IGN);
        });
        const auto ends = qScopeGuard([&child] {
            if (child.state() != QProcess::NotRunning) {
                child.kill();
                child.waitForFinished(StateWaitMs);
            }
        });
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--quit-signals-child")});
        QVERIFY2(child.waitForStarted(StateWaitMs), qPrintable(child.errorString()));
        QByteArray said;
        QCOMPARE(waitForChildLine(child, {"TAKEN"}, &said), QByteArray("TAKEN"));
        for (const int signal : before)
            QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
        child.write("\n");
        // A request may end the loop before it says it runs.
        QByteArray line = waitForChildLine(child, {"RUNNING", "ENDED"}, &said);
        if (line == "RUNNING") {
            for (const int signal : running)
                QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
            line = waitForChildLine(child, {"ENDED"}, &said);
        }
        QVERIFY2(line == "ENDED", said.constData());
        const QByteArray askedLine = "ASKED " + QByteArray::number(asked);
        QVERIFY2(said.contains(askedLine + '\n'), said.constData());
        QCOMPARE(said.count("ASKED"), 1);

        for (const int signal : Taken)
            QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
        child.write("\n");
        QCOMPARE(waitForChildLine(child, {"DONE"}, &said), QByteArray("DONE"));
        QVERIFY(child.waitForFinished(StateWaitMs));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
};

QObject *makeQuitSignalsTest()
{
    return new TestQuitSignals;
}

#include "tst_quitsignals.moc"
