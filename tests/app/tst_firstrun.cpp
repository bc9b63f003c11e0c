// A first run as a new user makes it: the creation sheet, a password, "Restart".
#include "EndedWrite.h"
#include "FileModes.h"
#include "Waits.h"
#include "XServer.h"
#include "app/App.h"
#include "start/Startup.h"
#include "platform/Dialogs.h"
#include "platform/FolderLock.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <csignal>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The account a root run drops to: read-only modes bind root only through it.
constexpr uid_t OrdinaryUser = 65534;
constexpr gid_t OrdinaryGroup = 65534;

const QString AlreadyRunning = QStringLiteral("Tavrel is already running with this card store. Quit the other Tavrel first.");

} // namespace

class FirstRunTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QStringList m_messages;
    QList<int> m_quits;
    bool m_sheetShown = false;

    static QDialog *creationSheet()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("winPasswordCreate_MACOS_sheet") && widget->isVisible())
                return qobject_cast<QDialog *>(widget);
        return nullptr;
    }

    // Starts the program's start-up and acts on the creation sheet if it comes up.
    void start(const std::function<void(QDialog *)> &user, const std::function<void(App &)> &prepare = {})
    {
        m_messages.clear();
        m_quits.clear();
        m_sheetShown = false;
        App app;
        app.setQuitHandler([this](int code) { m_quits << code; });
        if (prepare)
            prepare(app);
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (QDialog *sheet = creationSheet(); sheet && !m_sheetShown) {
                m_sheetShown = true;
                poll.stop();
                user(sheet);
            }
        });
        poll.start();
        Startup::Event_Open(app);
    }

    void startWith(const std::function<void(QDialog *)> &user, const std::function<void(App &)> &prepare = {})
    {
        start(user, prepare);
        QVERIFY(m_sheetShown);
    }

    static void setPassword(QDialog *sheet)
    {
        auto *setPassword = sheet->findChild<QPushButton *>(QStringLiteral("PushButtonSetPassword"));
        QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("TextFieldPasswordNewHidden")), QStringLiteral("Abcdef1!"));
        QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("TextFieldPasswordConfirmHidden")), QStringLiteral("Abcdef1!"));
        QTRY_VERIFY_WITH_TIMEOUT(setPassword->isEnabled(), 2000);
        QTest::mouseClick(setPassword, Qt::LeftButton);
    }

    static void cancel(QDialog *sheet)
    {
        QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("PushButtonCancel")), Qt::LeftButton);
    }

    // Runs start-up in a child process as an ordinary user, for the cases that
    // root would write through. The log holds "message:" and "quit:" lines;
    // the child is killed if start-up waits for anything (a sheet shown).
    static QStringList startInChild(const QString &dataHome, QString *skip)
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return {QStringLiteral("no pipe")};
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            ::alarm(30);
            QByteArray out;
            if (::geteuid() == 0
                && (::setgroups(0, nullptr) != 0 || ::setgid(OrdinaryGroup) != 0 || ::setuid(OrdinaryUser) != 0)) {
                out = "skip:root cannot become an ordinary user here";
            } else if (::access(QFile::encodeName(dataHome).constData(), X_OK) != 0) {
                out = "skip:the test folder cannot be reached as an ordinary user";
            } else {
                qputenv("XDG_DATA_HOME", dataHome.toUtf8());
                QStringList log;
                Dialogs::setAnswerer({[&](const QString &text) { log << QStringLiteral("message:") + text; }, {}, {}});
                {
                    App app;
                    app.setQuitHandler([&](int code) { log << QStringLiteral("quit:%1").arg(code); });
                    Startup::Event_Open(app);
                }
                out = log.join(QLatin1Char('\n')).toUtf8();
            }
            for (qsizetype done = 0; done < out.size();) {
                const ssize_t written = ::write(pipeEnds[1], out.constData() + done, size_t(out.size() - done));
                if (written <= 0)
                    break;
                done += written;
            }
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        QByteArray in;
        char buffer[4096];
        for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            in.append(buffer, got);
        ::close(pipeEnds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status))
            return {QStringLiteral("the child did not end: start-up waited for something")};
        const QString text = QString::fromUtf8(in);
        if (text.startsWith(QStringLiteral("skip:"))) {
            *skip = text.mid(5);
            return {};
        }
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Removes what earlier cases left, read-only folders included.
    void clearDataHome()
    {
        const QString share = m_home.filePath(QStringLiteral("share"));
        for (const QString &path : {share, share + QStringLiteral("/org.tavrel.Tavrel")})
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFileInfo info(share);
        if (info.isDir())
            QDir(share).removeRecursively();
        else if (info.exists())
            QFile::remove(share);
    }

    // Runs the sqlcipher tool on the store with a key and optional settings.
    static QString sqlcipher(const QString &file, const QString &script)
    {
        QProcess tool;
        tool.start(QStringLiteral("sqlcipher"), {file});
        if (!tool.waitForStarted(5000))
            return QStringLiteral("<no sqlcipher tool>");
        tool.write(script.toUtf8());
        tool.closeWriteChannel();
        tool.waitForFinished(30000);
        return QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError()).trimmed();
    }

private slots:
    void initTestCase()
    {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("share")).toUtf8());
        Dialogs::setAnswerer({[this](const QString &text) { m_messages << text; }, {}, {}});
    }

    void cancelOrEscCreatesNothing_data()
    {
        QTest::addColumn<bool>("useEsc");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Esc") << true;
    }

    void cancelOrEscCreatesNothing()
    {
        QFETCH(bool, useEsc);
        startWith([&](QDialog *sheet) {
            QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("TextFieldPasswordNewHidden")), QStringLiteral("Abcdef1!"));
            if (useEsc)
                QTest::keyClick(sheet, Qt::Key_Escape);
            else
                QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("PushButtonCancel")), Qt::LeftButton);
        });
        QCOMPARE(m_quits, QList<int>{0});
        QVERIFY(m_messages.isEmpty()); // no "Restart"
        QVERIFY(!QFileInfo::exists(Paths::dataFolder()));
    }

    void setPasswordMakesAnEncryptedStoreAndAsksForRestart()
    {
        // The store is for its owner alone, whatever the umask.
        UmaskScope umask(0);
        startWith([](QDialog *sheet) {
            auto *setPassword = sheet->findChild<QPushButton *>(QStringLiteral("PushButtonSetPassword"));
            QVERIFY(setPassword);
            QVERIFY(!setPassword->isEnabled());
            QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("TextFieldPasswordNewHidden")), QStringLiteral("Abcdef1!"));
            QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("TextFieldPasswordConfirmHidden")), QStringLiteral("Abcdef1!"));
            QTRY_VERIFY_WITH_TIMEOUT(setPassword->isEnabled(), 2000);
            QTest::mouseClick(setPassword, Qt::LeftButton);
        });
        QCOMPARE(m_messages, QStringList{QStringLiteral("Restart")});
        QCOMPARE(m_quits, QList<int>{0});
        const QString store = QDir(m_home.filePath(QStringLiteral("share"))).filePath(QStringLiteral("org.tavrel.Tavrel/tavrelV3a"));
        QVERIFY(QFile::exists(store));
        QCOMPARE(QDir(QFileInfo(store).path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tavrelV3a")});
        QCOMPARE(modeOf(QFileInfo(store).path()), QStringLiteral("700"));
        QCOMPARE(modeOf(store), QStringLiteral("600"));

        const QString settings = QStringLiteral("PRAGMA cipher_page_size = 4096;\nPRAGMA kdf_iter = 256000;\n");
        const QString count = QStringLiteral("SELECT count(*) FROM cards;\n");
        QCOMPARE(sqlcipher(store, QStringLiteral("PRAGMA key = 'aes256:9C50D85DB5D3CC41';\n") + settings + count),
                 QStringLiteral("1"));
        QVERIFY(sqlcipher(store, QStringLiteral("PRAGMA key = 'aes256:9C50D85DB5D3CC42';\n") + settings + count)
                    .contains(QStringLiteral("not a database")));
        QVERIFY(sqlcipher(store, QStringLiteral("PRAGMA key = 'aes256:9C50D85DB5D3CC41';\n") + count)
                    .contains(QStringLiteral("not a database")));
        QVERIFY(sqlcipher(store, count).contains(QStringLiteral("not a database")));
    }

    void aSecondStartFindsTheStore()
    {
        m_quits.clear();
        App app;
        app.setQuitHandler([this](int code) { m_quits << code; });
        Startup::Event_Open(app);
        QWidget *login = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("winPasswordLogin_document") && widget->isVisible())
                login = widget;
        QVERIFY(login);
        QVERIFY(!creationSheet());
        QVERIFY(m_quits.isEmpty());
        // The store is this run's while the login is up.
        QVERIFY(app.holdsStartLock());
        FolderLock other;
        QCOMPARE(other.take(Paths::dataFolder()), FolderLock::Result::HeldElsewhere);
        // The lock is the system's, on the folder: no file is made for it.
        QCOMPARE(QDir(Paths::dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{Paths::DatabaseFileName});
        login->close();
    }

    // A second program on the same store is turned away, at the first run and
    // at the login, for as long as the first one runs, whatever is deleted in
    // its folder; the lock of one that was killed is gone with it. The first
    // program is the real one.
    void oneProgramPerStore()
    {
        clearDataHome();
        QProcess first;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("share")));
        first.setProcessEnvironment(environment);
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start(QStringLiteral(TAVREL_PROGRAM), {});
        QVERIFY2(first.waitForStarted(10000), qPrintable(first.errorString()));
        // It shows its creation sheet and holds the lock meanwhile.
        const auto heldElsewhere = [] {
            FolderLock probe;
            return probe.take(Paths::dataFolder()) == FolderLock::Result::HeldElsewhere;
        };
        QTRY_VERIFY_WITH_TIMEOUT(heldElsewhere(), 30000);

        const auto refused = [this] {
            start(cancel);
            QVERIFY(!m_sheetShown);
            QCOMPARE(m_messages, QStringList{AlreadyRunning});
            QCOMPARE(m_quits, QList<int>{App::ExitFailed});
        };
        refused();
        // A lock file deleted by hand (an older version's) changes nothing.
        QFile::remove(QDir(Paths::dataFolder()).filePath(QStringLiteral("tavrelV3a.lock")));
        refused();
        // With a store in place, the login is not shown either.
        QFile store(Paths::databaseFile());
        QVERIFY(store.open(QIODevice::WriteOnly));
        store.close();
        refused();
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY(!(widget->objectName() == QStringLiteral("winPasswordLogin_document") && widget->isVisible()));
        QVERIFY(store.remove());

        first.kill();
        QVERIFY(first.waitForFinished(10000));
        // The killed program's lock went with it: this start asks for a password.
        start(cancel);
        QVERIFY(m_sheetShown);
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(m_quits, QList<int>{App::ExitNormal});
        QVERIFY(!heldElsewhere());
        clearDataHome();
    }

    // A quit signal once main() has begun, while the application is still
    // being made on a real display (Qt's X platform loaded, the connection to
    // the X server under way): the run ends as the first run's Cancel ends
    // it, with 0, not by the signal. The program is the real one.
    void aQuitSignalWhileTheApplicationIsMadeIsAQuit()
    {
        const QString xServer = xServerProgram();
        if (xServer.isEmpty())
            QSKIP("Xvfb is not installed (scripts/setup.sh installs it): no real display to start on.");
        clearDataHome();
        ChildOnOwnDisplay run;
        QVERIFY2(run.startServer(xServer), qPrintable(run.failure()));
        QProcess &program = run.child;
        QProcessEnvironment environment = program.processEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("share")));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TAVREL_PROGRAM), {});
        QVERIFY2(program.waitForStarted(StateWaitMs), qPrintable(program.errorString()));

        // main() has begun once its application loads the X platform; the
        // signal goes at once, long before the event loop runs. Looked at
        // every millisecond or so (the wait also learns of a child that ended).
        QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
        const QDeadlineTimer limit(StateWaitMs);
        bool loaded = false;
        while (!loaded && program.state() == QProcess::Running && !limit.hasExpired()) {
            if (maps.open(QIODevice::ReadOnly)) {
                loaded = maps.readAll().contains("/libqxcb.so");
                maps.close();
            }
            if (!loaded)
                QTest::qWait(1);
        }
        QVERIFY2(loaded, program.readAllStandardError().constData());
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(StateWaitMs));
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
                 qPrintable(QStringLiteral("%1 %2: %3")
                                .arg(program.exitStatus() == QProcess::NormalExit ? "exit code" : "ended by signal")
                                .arg(program.exitCode())
                                .arg(QString::fromUtf8(program.readAllStandardError()))));
        clearDataHome();
    }

    // A start removes the temporaries that a killed export left in the
    // export folder, holding a card's text; a file that another program put
    // under such a name stays.
    void aStartRemovesWhatAKilledExportLeftInTheExportFolder()
    {
        clearDataHome();
        const QString exports = Paths::exportsFolder();
        QVERIFY(QDir().mkpath(exports));
        const QString left = leftByAnEndedRun(exports);
        QVERIFY(!left.isEmpty());
        // (The ended run's number, letters that do not tell the file.)
        const QString othersName = left.section(QLatin1Char('-'), 0, 1) + QStringLiteral("-zzzzzzzz.part");
        QFile others(QDir(exports).filePath(othersName));
        QVERIFY(others.open(QIODevice::WriteOnly));
        others.close();
        start(cancel);
        QVERIFY(m_sheetShown);
        QCOMPARE(QDir(exports).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{othersName});
        QVERIFY(QDir(exports).removeRecursively());
        clearDataHome();
    }

    // Two first starts at once: the one that loses the lock leaves the folder
    // it made, which the winner holds while it asks for a password; a third
    // start is turned away from it, and never makes a folder of its own.
    void aStartThatLosesTheLockLeavesTheFolderToTheWinner()
    {
        clearDataHome();
        FolderLock winner;
        start(cancel, [&](App &app) {
            app.setStartLockObserver([&](App::StartLockStep step) {
                // This start made the folder; the other one locks it first.
                if (step == App::StartLockStep::FolderReady && !winner.isHeld())
                    QCOMPARE(winner.take(Paths::dataFolder()), FolderLock::Result::Taken);
            });
        });
        QVERIFY(winner.isHeld());
        QVERIFY(!m_sheetShown);
        QCOMPARE(m_messages, QStringList{AlreadyRunning});
        QCOMPARE(m_quits, QList<int>{App::ExitFailed});
        QVERIFY(QFileInfo(Paths::dataFolder()).isDir());
        FolderLock probe;
        QCOMPARE(probe.take(Paths::dataFolder()), FolderLock::Result::HeldElsewhere);

        start(cancel);
        QVERIFY(!m_sheetShown);
        QCOMPARE(m_messages, QStringList{AlreadyRunning});
        winner.release();
        clearDataHome();
    }

    // A first run ends without a password and removes its folder while a
    // second start has it open and is about to lock it: the second start
    // does not keep a lock on a folder that is gone, but makes the folder
    // again and holds that one.
    void aStartNeverHoldsAFolderThatWasRemoved()
    {
        clearDataHome();
        FolderLock first;
        QCOMPARE(Paths::makePrivateFolder(Paths::dataFolder()).problem, Paths::FolderProblem::None);
        QCOMPARE(first.take(Paths::dataFolder()), FolderLock::Result::Taken);
        int opened = 0;
        bool heldWhileAsked = false;
        start(
            [&](QDialog *sheet) {
                FolderLock probe;
                heldWhileAsked = QFileInfo(Paths::dataFolder()).isDir()
                    && probe.take(Paths::dataFolder()) == FolderLock::Result::HeldElsewhere;
                cancel(sheet);
            },
            [&](App &app) {
                app.setStartLockObserver([&](App::StartLockStep step) {
                    // The first program lets go, as its own cancel does.
                    if (step == App::StartLockStep::FolderOpened && ++opened == 1) {
                        QVERIFY(QDir().rmdir(Paths::dataFolder()));
                        first.release();
                    }
                });
            });
        QVERIFY(m_sheetShown);
        QCOMPARE(opened, 2);
        QVERIFY(heldWhileAsked);
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(m_quits, QList<int>{App::ExitNormal});
        // Its own folder went with its cancel.
        QVERIFY(!QFileInfo::exists(Paths::dataFolder()));
    }

    // Each way the store cannot be made: its message, code 1, and nothing left
    // behind, so that the next start runs the first run again. The folder
    // checks come before the password is asked for.
    void firstRunFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("asksPassword");
        QTest::addColumn<QString>("message"); // <folder>: the data folder, <above>: the folder it goes in
        QTest::newRow("a file in place of the data folder")
            << "fileAsFolder" << false << "Cannot write to disk. <folder> is a file, not a folder.";
        QTest::newRow("a file in place of the folder above it")
            << "fileAsParent" << false << "Cannot write to disk. <above> is a file, not a folder.";
        QTest::newRow("a read-only data folder") << "readOnlyFolder" << false << "Cannot write to disk. The folder <folder> is read-only.";
        QTest::newRow("a read-only folder above a missing data folder")
            << "readOnlyParent" << false << "Cannot write to disk. The folder <above> is read-only.";
        QTest::newRow("disk full at the tables") << "fullAtTables" << true << "Cannot write to disk. The disk is full.";
        QTest::newRow("disk full at the rules") << "fullAtRules" << true << "Cannot write to disk. The disk is full.";
    }

    void firstRunFailures()
    {
        QFETCH(QString, fault);
        QFETCH(bool, asksPassword);
        QFETCH(QString, message);
        clearDataHome();
        const QString share = m_home.filePath(QStringLiteral("share"));
        const QString folder = Paths::dataFolder();
        message.replace(QStringLiteral("<folder>"), folder).replace(QStringLiteral("<above>"), share);
        const bool readOnly = fault.startsWith(QStringLiteral("readOnly"));
        if (fault == QStringLiteral("fileAsFolder") || fault == QStringLiteral("fileAsParent")) {
            const QString path = fault == QStringLiteral("fileAsFolder") ? folder : share;
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept");
        } else if (readOnly) {
            // Owned by the ordinary user a root run becomes, read-only to it.
            const QString readOnlyPath = fault == QStringLiteral("readOnlyFolder") ? folder : share;
            QVERIFY(QDir().mkpath(readOnlyPath));
            QVERIFY(QFile::setPermissions(m_home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                             | QFile::ExeGroup | QFile::ExeOther));
            if (::geteuid() == 0)
                for (const QString &path : {share, folder})
                    if (QFileInfo::exists(path))
                        QCOMPARE(::chown(QFile::encodeName(path).constData(), OrdinaryUser, OrdinaryGroup), 0);
            QVERIFY(QFile::setPermissions(readOnlyPath, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        }

        if (readOnly) {
            // Root writes into any folder: the case runs as an ordinary user.
            QString skip;
            const QStringList log = startInChild(share, &skip);
            QFile::setPermissions(m_home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            if (!skip.isEmpty())
                QSKIP(qPrintable(skip));
            QCOMPARE(log, (QStringList{QStringLiteral("message:") + message, QStringLiteral("quit:1")}));
            QCOMPARE(QDir(share).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     fault == QStringLiteral("readOnlyFolder") ? QStringList{QStringLiteral("org.tavrel.Tavrel")} : QStringList{});
            clearDataHome();
            return;
        }

        start(setPassword, [&](App &app) {
            if (!fault.startsWith(QStringLiteral("fullAt")))
                return;
            // The store may not grow past its present size: its next page is "disk full".
            const QString after = fault == QStringLiteral("fullAtTables") ? QStringLiteral("m_db_2_createFileMainDbOnDisk")
                                                                         : QStringLiteral("m_db_3_createTablesMainDB");
            app.setCreationStepObserver([&app, after](const QString &step) {
                if (step == after)
                    app.db()->execute(QStringLiteral("PRAGMA max_page_count = ")
                                      + app.db()->selectValue(QStringLiteral("PRAGMA page_count;")));
            });
        });
        QCOMPARE(m_sheetShown, asksPassword);
        QCOMPARE(m_messages, QStringList{message});
        QCOMPARE(m_quits, QList<int>{App::ExitFailed});
        if (fault.startsWith(QStringLiteral("fileAs"))) {
            QFile file(fault == QStringLiteral("fileAsFolder") ? folder : share);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("kept"));
        } else {
            // The folder this run made goes with the unfinished store.
            QVERIFY(!QFileInfo::exists(folder));
        }
        clearDataHome();
    }
};

QObject *makeFirstRunTest()
{
    return new FirstRunTest;
}

#include "tst_firstrun.moc"
