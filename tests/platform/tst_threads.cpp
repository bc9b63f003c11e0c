#include "Waits.h"
#include "platform/CooperativeThread.h"
#include "platform/ExitHook.h"
#include "platform/Keys.h"
#include "platform/ModeTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QThreadPool>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <openssl/evp.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <unistd.h>

namespace {

// A key derived by the cipher library, in hexadecimal; "failed" when it could
// not be.
QByteArray derivedKey()
{
    unsigned char key[32];
    const char salt[] = "salt of the test";
    if (PKCS5_PBKDF2_HMAC_SHA1("secret", 6, reinterpret_cast<const unsigned char *>(salt), sizeof salt - 1, 1000,
                               sizeof key, key)
        != 1)
        return "failed";
    return QByteArray(reinterpret_cast<const char *>(key), sizeof key).toHex();
}

void sayDerivedKey()
{
    std::printf("%s\n", derivedKey().constData());
    std::fflush(stdout);
}

} // namespace

// As the program ends through exit() (a lost display): the exit hook is set
// first, the cipher library is first used after it, then exit(1). The hook
// says what the library derives then, as the work it waits for needs it.
int runExitHookChild(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    ExitHook::set(&sayDerivedKey);
    sayDerivedKey();
    // A write to a connection whose reader has gone, as to a display's that
    // closed: it fails, and the process goes on to its exit.
    int ends[2];
    if (::pipe(ends) != 0)
        return 3;
    ::close(ends[0]);
    if (::write(ends[1], "x", 1) != -1 || errno != EPIPE)
        return 4;
    std::exit(1);
}

class ThreadsTest : public QObject
{
    Q_OBJECT

private slots:
    void updatesArriveInOrderBeforeFinished()
    {
        CooperativeThread thread(QStringLiteral("Thread_Test"));
        QStringList log;
        thread.setBody([&]() -> CoTask {
            log << QStringLiteral("run");
            for (int i = 0; i < 5; ++i) {
                thread.postUpdate(QStringLiteral("Step"), i);
                if (i % 2)
                    co_await thread.yieldNow();
            }
            thread.postUpdate(QStringLiteral("Last"), QStringLiteral("done"));
        });
        connect(&thread, &CooperativeThread::userInterfaceUpdate, this, [&](const QList<UpdateMessage> &messages) {
            for (const auto &m : messages)
                log << m.key + QLatin1Char('=') + m.value.toString();
        });
        connect(&thread, &CooperativeThread::finished, this, [&] { log << QStringLiteral("finished"); });
        QSignalSpy finished(&thread, &CooperativeThread::finished);

        QVERIFY(thread.start());
        QVERIFY(thread.isRunning());
        QVERIFY(log.isEmpty()); // the body starts on the next turn of the loop
        QVERIFY(finished.wait(2000));
        QVERIFY(!thread.isRunning());
        QCOMPARE(log, QStringList({"run", "Step=0", "Step=1", "Step=2", "Step=3", "Step=4", "Last=done", "finished"}));
    }

    void messageKeysIgnoreCase()
    {
        const UpdateMessage m{QStringLiteral("BannerMessage"), QStringLiteral("x")};
        QVERIFY(m.is(QStringLiteral("bannermessage")));
        QVERIFY(m.is(QStringLiteral("BANNERMESSAGE")));
        QVERIFY(!m.is(QStringLiteral("Banner")));
    }

    void startWhileRunningIsIgnoredAndRerunHappensOnce()
    {
        CooperativeThread thread(QStringLiteral("Thread_Test"));
        int runs = 0;
        thread.setBody([&]() -> CoTask {
            ++runs;
            co_await thread.sleep(30);
        });
        QSignalSpy finished(&thread, &CooperativeThread::finished);
        QVERIFY(thread.start());
        QVERIFY(!thread.start());
        thread.requestRun();
        thread.requestRun();
        thread.requestRun();
        QVERIFY(thread.rerunPending());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 3000);
        QTest::qWait(100);
        QCOMPARE(runs, 2);
        QCOMPARE(finished.count(), 2);
        // Idle: a request starts at once, with no rerun behind it.
        thread.requestRun();
        QVERIFY(thread.isRunning());
        QVERIFY(!thread.rerunPending());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, 3000);
        QCOMPARE(runs, 3);
    }

    void stopIsAskedForAndClearedAtTheNextStart()
    {
        CooperativeThread thread(QStringLiteral("Thread_Test"));
        int runs = 0;
        int steps = 0;
        thread.setBody([&]() -> CoTask {
            ++runs;
            while (!thread.stopRequested()) {
                ++steps;
                co_await thread.yieldNow();
            }
        });
        QSignalSpy finished(&thread, &CooperativeThread::finished);
        QVERIFY(thread.start());
        QTRY_VERIFY_WITH_TIMEOUT(steps >= 3, 2000);
        thread.requestRun();
        QVERIFY(thread.rerunPending());
        thread.requestStop(); // ends this run and drops the rerun
        QVERIFY(!thread.rerunPending());
        QVERIFY(finished.wait(2000));
        QTest::qWait(50);
        QCOMPARE(runs, 1);
        QVERIFY(thread.stopRequested());

        // The next start clears the request; a run asked for after the stop still comes.
        QVERIFY(thread.start());
        QVERIFY(!thread.stopRequested());
        QTRY_COMPARE_WITH_TIMEOUT(runs, 2, 2000);
        thread.requestStop();
        thread.requestRun();
        QTRY_COMPARE_WITH_TIMEOUT(runs, 3, 2000);
        QVERIFY(thread.isRunning());
        thread.requestStop();
        QTRY_VERIFY_WITH_TIMEOUT(!thread.isRunning(), 2000);
        QCOMPARE(finished.count(), 3);
    }

    void sleepNeverWakesEarly()
    {
        CooperativeThread thread(QStringLiteral("Thread_Test"));
        qint64 slept = 0;
        thread.setBody([&]() -> CoTask {
            QElapsedTimer clock;
            clock.start();
            co_await thread.sleep(60);
            slept = clock.elapsed();
        });
        QSignalSpy finished(&thread, &CooperativeThread::finished);
        thread.start();
        QVERIFY(finished.wait(2000));
        QVERIFY2(slept >= 59, qPrintable(QString::number(slept)));
    }

    // A body that waits for a signal goes on at its emission, not before,
    // and only once; a thread destroyed while its body waits resumes nothing.
    void aWaitForASignalGoesOnAtItsEmission()
    {
        QObject sender;
        int steps = 0;
        {
            CooperativeThread thread(QStringLiteral("Thread_Test"));
            thread.setBody([&]() -> CoTask {
                ++steps;
                co_await thread.untilSignal(&sender, &QObject::objectNameChanged);
                ++steps;
            });
            QSignalSpy finished(&thread, &CooperativeThread::finished);
            QVERIFY(thread.start());
            QTRY_COMPARE(steps, 1);
            QCoreApplication::processEvents();
            QVERIFY(thread.isRunning());
            sender.setObjectName(QStringLiteral("first"));
            QTRY_COMPARE(finished.count(), 1);
            QCOMPARE(steps, 2);
            sender.setObjectName(QStringLiteral("second"));
            QCoreApplication::processEvents();
            QCOMPARE(steps, 2);
            QVERIFY(thread.start());
            QTRY_COMPARE(steps, 3);
        }
        sender.setObjectName(QStringLiteral("third"));
        QCoreApplication::processEvents();
        QCOMPARE(steps, 3);
    }

    void poolWorkResumesOnTheGuiThreadWithItsResult()
    {
        CooperativeThread thread(QStringLiteral("Thread_Test"));
        QThread *workerThread = nullptr;
        QThread *resumedOn = nullptr;
        int result = 0;
        auto step = [&]() -> CoTask {
            result = co_await thread.inPool([&workerThread] {
                workerThread = QThread::currentThread();
                return 6 * 7;
            });
            resumedOn = QThread::currentThread();
        };
        thread.setBody([&]() -> CoTask { co_await step(); });
        QSignalSpy finished(&thread, &CooperativeThread::finished);
        thread.start();
        QVERIFY(finished.wait(2000));
        QCOMPARE(result, 42);
        QVERIFY(workerThread && workerThread != QThread::currentThread());
        QCOMPARE(resumedOn, QThread::currentThread());
    }

    void poolWorkErrorsReachTheBody()
    {
        CooperativeThread thread(QStringLiteral("Thread_Test"));
        QStringList caught;
        thread.setBody([&]() -> CoTask {
            try {
                co_await thread.inPool([] { throw std::runtime_error("void work failed"); });
            } catch (const std::exception &e) {
                caught << QString::fromUtf8(e.what());
            }
            try {
                const int value = co_await thread.inPool([]() -> int { throw std::runtime_error("int work failed"); });
                Q_UNUSED(value);
            } catch (const std::exception &e) {
                caught << QString::fromUtf8(e.what());
            }
        });
        QSignalSpy finished(&thread, &CooperativeThread::finished);
        thread.start();
        QVERIFY(finished.wait(2000));
        QCOMPARE(caught.size(), 2);
    }

    void deletingTheThreadWaitsForItsPoolWork()
    {
        auto *thread = new CooperativeThread(QStringLiteral("Thread_Test"));
        std::atomic<bool> workDone{false};
        thread->setBody([thread, &workDone]() -> CoTask {
            int local = 7;
            co_await thread->inPool([&local, &workDone] {
                QThread::msleep(150);
                workDone = local == 7; // reads the body's frame
            });
        });
        thread->start();
        QTest::qWait(30);
        delete thread; // must not free the frame under the running work
        QVERIFY(workDone);
    }

    // Blocking work of the workers never holds Qt's global pool, which Qt's
    // painting waits on: with that pool down to one thread (a machine of one
    // processor), work in it still runs while a worker's work blocks.
    void poolWorkLeavesQtsPoolFree()
    {
        QThreadPool *global = QThreadPool::globalInstance();
        const int threads = global->maxThreadCount();
        global->setMaxThreadCount(1);
        std::atomic<bool> release{false};
        std::atomic<bool> blocking{false};
        CooperativeThread thread(QStringLiteral("Thread_Test"));
        thread.setBody([&]() -> CoTask {
            co_await thread.inPool([&] {
                blocking = true;
                while (!release)
                    QThread::msleep(1);
            });
        });
        const auto ending = qScopeGuard([&] {
            release = true;
            (void)QTest::qWaitFor([&] { return !thread.isRunning(); }, 300000);
            global->setMaxThreadCount(threads);
        });
        QVERIFY(thread.start());
        QVERIFY(QTest::qWaitFor([&] { return blocking.load(); }, 300000));
        QFuture<bool> other = QtConcurrent::run(global, [] { return true; });
        QVERIFY(QTest::qWaitFor([&] { return other.isFinished(); }, 300000));
        QVERIFY(thread.isRunning());
    }

    // The exit hook runs while the cipher library is still whole: the pool
    // work it waits for may be deriving a key, and the library cleans itself
    // up on exit. A write to a closed connection before it (the display's)
    // does not end the process by SIGPIPE.
    void theExitHookRunsBeforeTheCipherLibraryGoes()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--exit-hook-child")});
        QVERIFY(child.waitForFinished(StateWaitMs));
        const QByteArray key = derivedKey();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.readAllStandardOutput(), key + '\n' + key + '\n');
        QCOMPARE(child.exitCode(), 1);
    }

    void anErrorEndsTheRunAndTheThreadCanStartAgain()
    {
        CooperativeThread thread(QStringLiteral("Thread_Test"));
        bool fail = true;
        bool caughtInParent = false;
        auto failing = [&]() -> CoTask {
            co_await thread.yieldNow();
            throw std::runtime_error("step failed");
        };
        thread.setBody([&]() -> CoTask {
            try {
                co_await failing();
            } catch (const std::runtime_error &) {
                caughtInParent = true;
            }
            if (fail)
                throw std::runtime_error("body failed");
        });
        QSignalSpy finished(&thread, &CooperativeThread::finished);
        QTest::ignoreMessage(QtWarningMsg, "Thread_Test stopped on an error: body failed");
        thread.start();
        QVERIFY(finished.wait(2000));
        QVERIFY(caughtInParent);
        fail = false;
        QVERIFY(thread.start());
        QVERIFY(finished.wait(2000));
    }

    void destroyingASuspendedThreadIsSafe()
    {
        auto *thread = new CooperativeThread(QStringLiteral("Thread_Test"));
        bool resumed = false;
        thread->setBody([thread, &resumed]() -> CoTask {
            co_await thread->sleep(500);
            resumed = true;
        });
        thread->start();
        QTest::qWait(10);
        delete thread;
        QTest::qWait(600);
        QVERIFY(!resumed);
    }

    void modeTimer()
    {
        ModeTimer timer(QStringLiteral("Timer_Test"), 40);
        QSignalSpy fired(&timer, &ModeTimer::action);
        QCOMPARE(timer.mode(), ModeTimer::Mode::Off);
        QTest::qWait(80);
        QCOMPARE(fired.count(), 0); // created off

        timer.setMode(ModeTimer::Mode::Single);
        QTRY_COMPARE_WITH_TIMEOUT(fired.count(), 1, 1000);
        QCOMPARE(timer.mode(), ModeTimer::Mode::Off);
        QTest::qWait(100);
        QCOMPARE(fired.count(), 1);

        timer.setMode(ModeTimer::Mode::Multiple);
        QTRY_VERIFY_WITH_TIMEOUT(fired.count() >= 4, 2000);
        timer.setMode(ModeTimer::Mode::Off);
        const int stoppedAt = fired.count();
        QTest::qWait(100);
        QCOMPARE(fired.count(), stoppedAt);

        // Reset arms an idle timer once, and restarts a pending wait.
        fired.clear();
        timer.setPeriod(400);
        timer.reset();
        QCOMPARE(timer.mode(), ModeTimer::Mode::Single);
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(250);
        timer.reset();
        const qint64 resetAt = clock.elapsed();
        QTest::qWait(250);
        // Without the restart it would have fired at 400 ms.
        if (clock.elapsed() - resetAt < 400)
            QCOMPARE(fired.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(fired.count(), 1, 1000);
        QTest::qWait(150);
        QCOMPARE(fired.count(), 1);
    }

    void armingAgainCanKeepThePendingWait_data()
    {
        QTest::addColumn<bool>("keeps");
        QTest::newRow("keeps the wait") << true;
        QTest::newRow("restarts the wait") << false;
    }

    // Armed every 30 ms for 600 ms, as a held key arms it: a timer that
    // keeps its wait runs about every 200 ms meanwhile; one that restarts
    // runs only after the last arming. A Single arming of a repeating timer
    // that keeps its wait gives one more run at the pending time.
    void armingAgainCanKeepThePendingWait()
    {
        QFETCH(bool, keeps);
        ModeTimer timer(QStringLiteral("Timer_Test"), 200);
        timer.setArmingKeepsWait(keeps);
        QSignalSpy fired(&timer, &ModeTimer::action);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 600) {
            timer.setMode(ModeTimer::Mode::Multiple);
            QTest::qWait(30);
        }
        if (keeps)
            QVERIFY2(fired.count() >= 2 && fired.count() <= 3, qPrintable(QString::number(fired.count())));
        else
            QCOMPARE(fired.count(), 0);

        fired.clear();
        timer.setMode(ModeTimer::Mode::Single);
        QTRY_COMPARE_WITH_TIMEOUT(fired.count(), 1, 1000);
        QCOMPARE(timer.mode(), ModeTimer::Mode::Off);
        QTest::qWait(300);
        QCOMPARE(fired.count(), 1);
    }

    void keyCodes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Return") << int(Qt::Key_Return) << none << "\r" << 13;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << none << "\r" << 3;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << none << "\t" << 9;
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "" << 9;
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << "\t" << 9;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << none << "\x1b" << 27;
        QTest::newRow("Home") << int(Qt::Key_Home) << none << "" << 1;
        QTest::newRow("End") << int(Qt::Key_End) << none << "" << 4;
        QTest::newRow("Left") << int(Qt::Key_Left) << none << "" << 28;
        QTest::newRow("Right") << int(Qt::Key_Right) << none << "" << 29;
        QTest::newRow("Up") << int(Qt::Key_Up) << none << "" << 30;
        QTest::newRow("Down") << int(Qt::Key_Down) << none << "" << 31;
        QTest::newRow("letter") << int(Qt::Key_A) << none << "a" << int('a');
        QTest::newRow("capital") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "A" << int('A');
        QTest::newRow("accented") << int(Qt::Key_Eacute) << none << QString::fromUtf8("é") << 0xE9;
        // X11 puts control characters in the text of Ctrl+letters: they
        // are no Return, Esc, Home or Enter.
        QTest::newRow("Ctrl+M") << int(Qt::Key_M) << ctrl << "\r" << 0;
        QTest::newRow("Ctrl+[") << int(Qt::Key_BracketLeft) << ctrl << "\x1b" << 0;
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << "\x01" << 0;
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << "\x03" << 0;
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << ctrl << "\x04" << 0;
        QTest::newRow("Meta+M") << int(Qt::Key_M) << int(Qt::MetaModifier) << "\r" << 0;
        QTest::newRow("control character, no modifier") << int(Qt::Key_unknown) << none << "\x03" << 0;
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << ctrl << "\r" << 13;
        QTest::newRow("AltGr (Ctrl+Alt) character") << int(Qt::Key_At) << int(Qt::ControlModifier | Qt::AltModifier)
                                                   << "@" << int('@');
    }

    void keyCodes()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(int, code);
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QCOMPARE(keyCodeOf(&event), code);
        QCOMPARE(keyTextOf(&event).size(), code ? 1 : 0);
        // A key handler finds the event's code again in the text it receives.
        QCOMPARE(keyCodeOfText(keyTextOf(&event)), code);
    }

    void arrowKeysAreTrackedWhileDown()
    {
        QLineEdit edit;
        edit.show();
        QVERIFY(!Keyboard::asyncKeyDown(VirtualKey::Down));
        QTest::keyPress(&edit, Qt::Key_Down);
        QVERIFY(Keyboard::asyncKeyDown(VirtualKey::Down));
        QVERIFY(!Keyboard::asyncKeyDown(VirtualKey::Up));
        QTest::keyRelease(&edit, Qt::Key_Down);
        QVERIFY(!Keyboard::asyncKeyDown(VirtualKey::Down));
        QTest::keyPress(&edit, Qt::Key_A, Qt::ShiftModifier);
        QVERIFY(Keyboard::shiftKey());
        QTest::keyRelease(&edit, Qt::Key_A);
        QVERIFY(!Keyboard::shiftKey());
    }
};

QObject *makeThreadsTest()
{
    return new ThreadsTest;
}

#include "tst_threads.moc"
