// The login window: its layout, its keys, the three attempts, and the files
// that are not a store. Every attempt runs against a real encrypted store made
// the way the first run makes it.
#include "FileModes.h"
#include "PasswordSheetChecks.h"
#include "QuitSignalsTaken.h"
#include "Waits.h"
#include "app/App.h"
#include "mainwindow/winMain.h"
#include "start/winPasswordLogin_document.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/ModeTimer.h"
#include "platform/Paths.h"
#include "platform/SheetBanner.h"
#include "shared/Pictures.h"
#include "shared/ResultListModel.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <csignal>
#include <unistd.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <memory>

using Login = winPasswordLogin_document;

namespace {

// The password the store is made with in initTestCase; it has thirteen characters.
const QString Right = QStringLiteral("Corr3ct!Horse");


// Returns the whole file, or an empty array when it cannot be opened.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Asks hasInstance first, so no instance is requested when none exists.
bool mainWindowShown()
{
    return winMain::hasInstance() && winMain::instance()->isVisible();
}

} // namespace

// One App and one store serve the whole run. Each test opens its own login window, and cleanup
// deletes it and puts back any store a test moved aside.
class LoginTest : public QObject
{
    Q_OBJECT

private:
    // Serves as HOME and holds XDG_DATA_HOME, so the store is made inside it.
    QTemporaryDir m_dir;
    // This and the next two fields hold the settings from before the run, restored in
    // cleanupTestCase.
    QByteArray m_oldHome;
    QByteArray m_oldDataHome;
    bool m_oldQuitOnLastWindowClosed = true;
    std::unique_ptr<App> m_app;
    // Messages and quit requests in the order they came.
    QStringList m_log;
    // Becomes null when the window deletes itself, which is how the waits tell that it closed.
    QPointer<Login> m_login;
    // A second connection that keeps the store locked in the locked row; reset in cleanup.
    std::unique_ptr<Database> m_locker;

    QString store() const { return Paths::databaseFile(); }
    // Where a row moves the real store while another file takes its place; cleanup moves it back.
    QString keptStore() const { return store() + QStringLiteral(".kept"); }

    // A login window as start-up shows it, with a short wait before each open step.
    Login *openLogin(int openDelayMs = 10)
    {
        m_login = new Login;
        m_login->show();
        m_login->activateWindow();
        if (!QTest::qWaitForWindowActive(m_login))
            qWarning("the login window did not become active");
        // Rows that inspect the opening state pass 1000, so the open step cannot run under them;
        // attempts use 10.
        m_login->Timer_open->setPeriod(openDelayMs);
        return m_login;
    }

    // Types an entry and presses Return in the field; true once the open step has run.
    bool attempt(const QString &entry)
    {
        QTest::keyClicks(m_login->TextFieldPassword, entry);
        QTest::keyClick(m_login->TextFieldPassword, Qt::Key_Return);
        // A successful open deletes the window, so a null m_login also ends the wait, which is
        // capped at ten seconds.
        return QTest::qWaitFor([this] { return !m_login || !m_login->Timer_open->isArmed(); }, 10000);
    }

    bool waiting() const
    {
        // The state after a failed attempt: field emptied, both buttons usable, banner gone,
        // nothing armed.
        return m_login->TextFieldPassword->text().isEmpty() && m_login->PushButtonOpen->isEnabled()
            && m_login->PushButtonCancel->isEnabled() && !m_login->CanvasBanner->isVisible()
            && !m_login->Timer_open->isArmed();
    }

    bool opening() const
    {
        // The state between the request and the open step: banner shown, both buttons disabled,
        // timer armed.
        return m_login->CanvasBanner->isVisible() && !m_login->PushButtonOpen->isEnabled()
            && !m_login->PushButtonCancel->isEnabled() && m_login->Timer_open->isArmed();
    }

private slots:
    void initTestCase()
    {
        m_oldHome = qgetenv("HOME");
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        // Both variables point into the temporary folder before Paths is asked, so the data folder
        // and the store land there.
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
        // Closing the login must not stop the test's own event loops.
        m_oldQuitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
        QGuiApplication::setQuitOnLastWindowClosed(false);

        m_app = std::make_unique<App>();
        // Quit requests are logged as "quit:<code>" instead of being carried out.
        m_app->setQuitHandler([this](int code) { m_log << QStringLiteral("quit:%1").arg(code); });
        Dialogs::setAnswerer({[this](const QString &text) { m_log << QStringLiteral("message:") + text; }, {}, {}});
        // What start-up sets before it looks for the store, then the first run's store.
        m_app->setDatabaseFolder(Paths::dataFolder());
        m_app->setDatabaseFile(Paths::databaseFile());
        m_app->setDb(std::make_unique<Database>());
        // The store is made keyed by the digest of Right.
        m_app->setPassword(m_app->m_encryptPW(Right));
        QVERIFY(m_app->m_db_createStore());
        QVERIFY(QFile::exists(store()));
        // Making the store must show no message.
        QVERIFY(m_log.isEmpty());
    }

    // Each row starts with no password, a fresh unconnected Database and the main window hidden,
    // so mainWindowShown reports only what this row opened.
    void init()
    {
        Dialogs::setAnswerer({[this](const QString &text) { m_log << QStringLiteral("message:") + text; }, {}, {}});
        m_log.clear();
        m_app->setPassword({});
        m_app->setDb(std::make_unique<Database>());
        if (winMain::hasInstance())
            winMain::instance()->hide();
    }

    void cleanup()
    {
        // Deleting a QPointer that the window already cleared deletes a null pointer, which does
        // nothing.
        delete m_login;
        m_locker.reset();
        // Rows that put another file in the store's place get the real store back.
        if (QFile::exists(keptStore())) {
            QFile::remove(store());
            QVERIFY(QFile::rename(keptStore(), store()));
        }
        Dialogs::clearAnswerer();
    }

    // The main window is hidden and the App dropped before the environment is restored.
    void cleanupTestCase()
    {
        if (winMain::hasInstance())
            winMain::instance()->hide();
        m_app.reset();
        QGuiApplication::setQuitOnLastWindowClosed(m_oldQuitOnLastWindowClosed);
        qputenv("HOME", m_oldHome);
        qputenv("XDG_DATA_HOME", m_oldDataHome);
    }

    void opensWithItsDesignedLayout()
    {
        // The long delay keeps the open step from running while the layout is read.
        Login *login = openLogin(1000);
        QCOMPARE(login->windowTitle(), QStringLiteral("Tavrel"));
        QCOMPARE(login->size(), QSize(303, 172));
        QCOMPARE(login->minimumSize(), login->maximumSize());
        const Qt::WindowFlags flags = login->windowFlags();
        // No close, minimise or maximise button in the title bar.
        QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(login->backdrop() && login->backdrop() == Pictures::passwordBackdropV2_scaled303());
        QCOMPARE(login->backdrop()->deviceIndependentSize(), QSizeF(303, 172));

        // Centred on the last screen by its available size.
        const QRect available = QGuiApplication::screens().last()->availableGeometry();
        // Centred with no screen offset: a 1920 by 1080 available area gives ((1920 − 303) / 2,
        // (1080 − 172) / 2) = (808, 454) in integer division.
        QCOMPARE(login->pos(), QPoint((available.width() - 303) / 2, (available.height() - 172) / 2));

        const QList<QPair<const char *, QRect>> places = {
            {"Label_password", {20, 62, 68, 20}},   {"Label_version", {20, 152, 263, 20}},
            {"PushButtonCancel", {164, 120, 80, 20}}, {"PushButtonOpen", {64, 120, 80, 20}},
            {"TextFieldPassword", {20, 86, 263, 22}}, {"CanvasBanner", {20, 62, 263, 90}},
        };
        for (const auto &[name, geometry] : places) {
            auto *control = login->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(control, name);
            QCOMPARE(control->geometry(), geometry);
        }
        // The banner lies over the label, the field and both buttons.
        const QList<QObject *> children = login->children();
        // Later siblings are stacked above earlier ones, so this order puts the banner over the
        // field and the field over the buttons.
        QVERIFY(children.indexOf(login->CanvasBanner) > children.indexOf(login->TextFieldPassword));
        QVERIFY(children.indexOf(login->TextFieldPassword) > children.indexOf(login->PushButtonOpen));

        QCOMPARE(login->Label_password->text(), QStringLiteral("Password"));
        QCOMPARE(login->Label_version->text(), QStringLiteral("3.1.0a"));
        QCOMPARE(login->Label_version->font().pixelSize(), 9);
        QVERIFY(login->Label_version->alignment() & Qt::AlignRight);
        QCOMPARE(login->PushButtonCancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(login->PushButtonOpen->text(), QStringLiteral("Open"));
        // Both buttons are marked default; the key rows show focus decides which one Return
        // presses.
        QVERIFY(login->PushButtonCancel->isDefault() && login->PushButtonOpen->isDefault());
        QCOMPARE(login->TextFieldPassword->echoMode(), QLineEdit::Password);
        QVERIFY(login->TextFieldPassword->text().isEmpty());
        // The field holds the focus on opening.
        QCOMPARE(login->focusWidget(), login->TextFieldPassword);
        QCOMPARE(login->findChild<ModeTimer *>(QStringLiteral("Timer_open")), login->Timer_open);
        QCOMPARE(login->Timer_open->period(), 1000);
        QVERIFY(!login->Timer_open->isArmed());
        QCOMPARE(login->p_openAttempts, 0);

        SheetBanner *banner = login->CanvasBanner;
        QVERIFY(!banner->isVisible());
        QCOMPARE(banner->focusPolicy(), Qt::NoFocus);
        QCOMPARE(banner->text(), QStringLiteral("Opening . . ."));
        QCOMPARE(banner->textSize(), 32);
        // One line, its baseline at y 43, at the banner's fixed height.
        QCOMPARE(banner->lineBaselines(), QList<qreal>{43});
        // The text starts 42 in from the banner's left edge.
        QCOMPARE(banner->textOrigin().x, 42);

        // Runs only when the variable names a folder, saving pictures of the window waiting and
        // opening; a normal run skips it.
        if (const QString shots = qEnvironmentVariable("TAVREL_LOGIN_SHOTS"); !shots.isEmpty()) {
            login->TextFieldPassword->setText(QStringLiteral("secret!"));
            QVERIFY(login->grab().save(QDir(shots).filePath(QStringLiteral("login.png"))));
            login->CanvasBanner->showNow();
            QVERIFY(login->grab().save(QDir(shots).filePath(QStringLiteral("login-opening.png"))));
        }
    }

    void keysMoveTheFocusOrAskToOpen_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // The control that ends with the focus, or "opening" for an open request.
        QTest::addColumn<QString>("outcome");
        // The empty modifier set for rows that use no modifier.
        const Qt::KeyboardModifiers none;
        QTest::newRow("Tab in the field") << "TextFieldPassword" << Qt::Key_Tab << none << "PushButtonOpen";
        QTest::newRow("Shift+Tab in the field")
            << "TextFieldPassword" << Qt::Key_Backtab << Qt::KeyboardModifiers(Qt::ShiftModifier) << "PushButtonCancel";
        QTest::newRow("Tab on Open") << "PushButtonOpen" << Qt::Key_Tab << none << "PushButtonCancel";
        // Tab on Cancel wraps back to the field.
        QTest::newRow("Tab on Cancel") << "PushButtonCancel" << Qt::Key_Tab << none << "TextFieldPassword";
        QTest::newRow("Return in the field") << "TextFieldPassword" << Qt::Key_Return << none << "opening";
        QTest::newRow("Enter in the field")
            << "TextFieldPassword" << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << "opening";
        QTest::newRow("Return on Open") << "PushButtonOpen" << Qt::Key_Return << none << "opening";
        QTest::newRow("Enter on Open")
            << "PushButtonOpen" << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << "opening";
        // Key 0 marks a mouse click instead of a key press.
        QTest::newRow("click on Open") << "PushButtonOpen" << Qt::Key(0) << none << "opening";
    }

    // An accessibility client learns that the field is a password field and
    // how many characters it holds, never the password.
    void accessibilityClientsReadNoPassword()
    {
        openLogin();
        QTest::keyClicks(m_login->TextFieldPassword, QStringLiteral("Secret-Typed1"));
        // Neither the whole entry nor a part of it may be readable by an accessibility client.
        QCOMPARE(accessibleLeaks(*m_login, {QStringLiteral("Secret-Typed1"), QStringLiteral("Secret")}), QStringList());
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(m_login->TextFieldPassword);
        QVERIFY(field->state().passwordEdit);
        // The field offers no text interface, so its characters cannot be read through one.
        QVERIFY(!field->textInterface());
        m_login->TextFieldPassword->clear();
    }

    void keysMoveTheFocusOrAskToOpen()
    {
        QFETCH(QString, control);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, outcome);
        Login *login = openLogin(1000);
        QTest::keyClicks(login->TextFieldPassword, Right);
        auto *widget = login->findChild<QWidget *>(control);
        widget->setFocus();
        // Key 0 from the data means a click.
        if (key == 0)
            QTest::mouseClick(widget, Qt::LeftButton);
        else
            QTest::keyClick(widget, key, modifiers);

        if (outcome == QLatin1String("opening")) {
            QVERIFY(opening());
            // Nothing is digested or opened before the banner has been on screen.
            QVERIFY(m_app->password().isEmpty());
            QVERIFY(!m_app->db()->isConnected());
            QCOMPARE(login->TextFieldPassword->text(), Right);
            // A second request while one waits changes nothing.
            QTest::keyClick(login->TextFieldPassword, Qt::Key_Return);
            QVERIFY(opening());
            // Turned off so the open step never runs before cleanup deletes the window.
            login->Timer_open->setMode(ModeTimer::Mode::Off);
        } else {
            QCOMPARE(login->focusWidget()->objectName(), outcome);
            QVERIFY(!login->Timer_open->isArmed());
            QCOMPARE(login->TextFieldPassword->text(), Right);
        }
        // No message and no quit in any row.
        QVERIFY(m_log.isEmpty());
    }

    void escAndCancelEndTheProgram_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("signal"); // sent in place of the key or click
        QTest::newRow("Esc on Open") << "PushButtonOpen" << Qt::Key_Escape << true << 0;
        QTest::newRow("Esc on Cancel") << "PushButtonCancel" << Qt::Key_Escape << true << 0;
        QTest::newRow("Esc in the field") << "TextFieldPassword" << Qt::Key_Escape << true << 0;
        // A click or Return on Cancel asks to quit but leaves the window open.
        QTest::newRow("click on Cancel") << "PushButtonCancel" << Qt::Key(0) << false << 0;
        QTest::newRow("Return on Cancel") << "PushButtonCancel" << Qt::Key_Return << false << 0;
        // A logout's or shutdown's signal closes the window, as Esc does.
        QTest::newRow("SIGTERM") << "TextFieldPassword" << Qt::Key(0) << true << SIGTERM;
    }

    void escAndCancelEndTheProgram()
    {
        QFETCH(QString, control);
        QFETCH(Qt::Key, key);
        QFETCH(bool, closes);
        QFETCH(int, signal);
        // Kept for the whole test; the SIGTERM row relies on it.
        const QuitSignalsTaken taken(*m_app);
        Login *login = openLogin();
        QTest::keyClicks(login->TextFieldPassword, Right);
        auto *widget = login->findChild<QWidget *>(control);
        widget->setFocus();
        // The signal goes to this very process.
        if (signal)
            ::kill(::getpid(), signal);
        else if (key == 0)
            QTest::mouseClick(widget, Qt::LeftButton);
        else
            QTest::keyClick(widget, key);
        // Waits for the first entry; the log must then hold "quit:0" and nothing else.
        QVERIFY(QTest::qWaitFor([this] { return !m_log.isEmpty(); }, StateWaitMs));
        QCOMPARE(m_log, QStringList{QStringLiteral("quit:0")});
        if (closes)
            QVERIFY(QTest::qWaitFor([this] { return !m_login; }, 10000));
        else
            QVERIFY(m_login && m_login->isVisible());
        // A short wait lets any late message or open step appear before the log is checked again.
        QTest::qWait(30);
        // Nothing was digested or opened.
        QCOMPARE(m_log, QStringList{QStringLiteral("quit:0")});
        QVERIFY(m_app->password().isEmpty());
        QVERIFY(!m_app->db()->isConnected());
        QVERIFY(!mainWindowShown());
    }

    void attempts_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("log");
        // The text whose digest is in force at the end; none when nothing was digested.
        QTest::addColumn<QString>("digestOf");
        QTest::addColumn<bool>("opens");
        // The messages number the attempts from 1.
        const auto attemptMessage = [](int n) { return QStringLiteral("message:Attempt %1 of 3").arg(n); };
        // Six characters fail before any digest is made.
        QTest::newRow("six characters are never digested")
            << QStringList{"Corr3!"} << QStringList{attemptMessage(1)} << QString() << false;
        // Seven characters counting the blanks pass the length check, so length is judged before
        // trimming; the digest is then of "Abcde".
        QTest::newRow("seven with blanks at the ends, digested trimmed")
            << QStringList{" Abcde "} << QStringList{attemptMessage(1)} << "Abcde" << false;
        // Nine blanks pass the length check but trim to nothing, so no digest is made.
        QTest::newRow("nothing but blanks")
            << QStringList{"         "} << QStringList{attemptMessage(1)} << QString() << false;
        QTest::newRow("wrong password")
            << QStringList{"Wrong1!pass"} << QStringList{attemptMessage(1)} << "Wrong1!pass" << false;
        QTest::newRow("right password") << QStringList{Right} << QStringList{} << Right << true;
        QTest::newRow("right password with blanks")
            << QStringList{"  " + Right + " "} << QStringList{} << Right << true;
        // "short" has five characters, a failure that still counts as an attempt.
        QTest::newRow("right password after two failures")
            << QStringList{"Wrong1!pass", "short", Right} << QStringList{attemptMessage(1), attemptMessage(2)}
            << Right << true;
        // The third failure logs "quit:1" before the third attempt message.
        QTest::newRow("the third failure ends the program")
            << QStringList{"Wrong1!pass", "short", "Wrong2!pass"}
            << QStringList{attemptMessage(1), attemptMessage(2), "quit:1", attemptMessage(3)} << "Wrong2!pass"
            << false;
    }

    void attempts()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, log);
        QFETCH(QString, digestOf);
        QFETCH(bool, opens);
        openLogin();
        for (int i = 0; i < entries.size(); ++i) {
            QVERIFY(attempt(entries.at(i)));
            // A successful last entry closes the window, so the waiting checks are skipped for it.
            if (opens && i == entries.size() - 1)
                break;
            QVERIFY2(waiting(), qPrintable(entries.at(i)));
            // The counter rises with each failure, whether or not a digest was made.
            QCOMPARE(m_login->p_openAttempts, i + 1);
            QCOMPARE(m_login->focusWidget(), m_login->TextFieldPassword);
            QVERIFY(!m_app->db()->isConnected());
            QVERIFY(!mainWindowShown());
        }
        QCOMPARE(m_log, log);
        // A null string marks the rows where nothing was digested.
        if (digestOf.isNull())
            QVERIFY(m_app->password().isEmpty());
        else
            QVERIFY(m_app->password() == m_app->m_encryptPW(digestOf));

        if (opens) {
            QVERIFY(QTest::qWaitFor([this] { return !m_login; }, 10000));
            QVERIFY(mainWindowShown());
            QVERIFY(m_app->db()->isConnected());
            QCOMPARE(m_app->db()->databaseFile(), store());
            // The test expects the store made in initTestCase to hold one card.
            QCOMPARE(m_app->db()->selectValue(QStringLiteral("SELECT count(*) FROM cards;")), QStringLiteral("1"));
            // No login instance remains after a successful open.
            QVERIFY(!Login::hasInstance());
        } else {
            QVERIFY(m_login && m_login->isVisible());
            QCOMPARE(m_app->db()->databaseFile(), store());
        }
    }

    // The key is derived during the wait from the entry as Open found it;
    // an entry changed during the wait is the one that counts.
    void anEntryChangedDuringTheWaitCounts_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("changedTo");
        QTest::addColumn<bool>("opens");
        QTest::newRow("unchanged") << Right << QString() << true;
        QTest::newRow("wrong, then right") << "Wrong1!pass" << Right << true;
        QTest::newRow("right, then wrong") << Right << "Wrong1!pass" << false;
    }

    void anEntryChangedDuringTheWaitCounts()
    {
        QFETCH(QString, asked);
        QFETCH(QString, changedTo);
        QFETCH(bool, opens);
        // 400 ms leaves time to change the entry while the window is opening.
        openLogin(400);
        QTest::keyClicks(m_login->TextFieldPassword, asked);
        QTest::keyClick(m_login->TextFieldPassword, Qt::Key_Return);
        QVERIFY(opening());
        if (!changedTo.isNull())
            m_login->TextFieldPassword->setText(changedTo);
        QVERIFY(QTest::qWaitFor([this] { return !m_login || !m_login->Timer_open->isArmed(); }, 10000));
        if (opens) {
            QVERIFY(QTest::qWaitFor([this] { return !m_login; }, 10000));
            QVERIFY(mainWindowShown());
            QVERIFY(m_app->password() == m_app->m_encryptPW(Right));
        } else {
            QVERIFY(waiting());
            QCOMPARE(m_login->p_openAttempts, 1);
            QVERIFY(m_app->password() == m_app->m_encryptPW(changedTo));
        }
    }

    // A store left open to other accounts (an older version, a copy) is
    // narrowed to its owner: folder, file and a journal beside it.
    void aStoreWithWiderModesIsNarrowed()
    {
        const QString folder = Paths::dataFolder();
        const QString journal = store() + QStringLiteral("-journal");
        // Widens the folder to 755 and the store to 644, so group and others can read them.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(store()).constData(), 0644) == 0);
        // An owner's read-only store stays read-only: only other rights go.
        QFile stray(journal);
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        // A read-only journal, 444, shows that narrowing adds no write right and only takes away
        // others' rights.
        QVERIFY(::chmod(QFile::encodeName(journal).constData(), 0444) == 0);
        const QByteArray before = fileBytes(store());

        openLogin();
        // Showing the window has already narrowed all three: 755 to 700, 644 to 600, 444 to 400.
        QCOMPARE(modeOf(folder), QStringLiteral("700"));
        QCOMPARE(modeOf(store()), QStringLiteral("600"));
        QCOMPARE(modeOf(journal), QStringLiteral("400"));
        QVERIFY(QFile::remove(journal));
        // Narrowing changes only the modes, not the store's bytes.
        QCOMPARE(fileBytes(store()), before);
        QVERIFY(attempt(Right));
        QVERIFY(QTest::qWaitFor([this] { return !m_login; }, 10000));
        QVERIFY(mainWindowShown());
        QCOMPARE(modeOf(folder), QStringLiteral("700"));
        QCOMPARE(modeOf(store()), QStringLiteral("600"));
    }

    // A store on a disk with no byte free: the start takes its lock, the
    // password opens the store and the window lists the cards, with no
    // message. The disk is a small tmpfs over the data folder (root only).
    void aFullDiskStillStartsAndListsTheCards()
    {
        const QByteArray bytes = fileBytes(store());
        const QByteArray folder = QFile::encodeName(Paths::dataFolder());
        // Mounting needs root; elsewhere the test is skipped.
        if (::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=1m,mode=0700") != 0)
            QSKIP("a small file system cannot be mounted here");
        // Whatever the outcome, the lock and the connection are released before the tmpfs is
        // detached, after which the real store under it is reachable again.
        const auto unmount = qScopeGuard([&] {
            m_app->releaseStartLock();
            m_app->db()->close();
            ::umount2(folder.constData(), MNT_DETACH);
        });
        {
            // The store is copied into the new file system first, then the filler takes the blocks
            // that are left.
            QFile copy(store());
            QVERIFY(copy.open(QIODevice::WriteOnly));
            QCOMPARE(copy.write(bytes), bytes.size());
            QVERIFY(copy.flush());
            QFile filler(QString::fromUtf8(folder + "/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'f');
            // Writes 4096-byte blocks until one falls short or fails, which happens once the 1 MiB
            // file system is full.
            while (filler.write(block) == block.size()) {
            }
        }
        struct statvfs disk;
        QCOMPARE(::statvfs(folder.constData(), &disk), 0);
        // No block is left for an unprivileged writer.
        QCOMPARE(disk.f_bavail, 0ul);

        // The start lock is taken on the full disk before the window opens.
        QVERIFY(m_app->takeStartLock());
        openLogin();
        QVERIFY(attempt(Right));
        QVERIFY(QTest::qWaitFor([this] { return !m_login; }, 10000));
        QVERIFY(mainWindowShown());
        QVERIFY2(m_log.isEmpty(), qPrintable(m_log.join(QLatin1Char('|'))));
        // One row in the search results: the store's card is listed.
        QCOMPARE(winMain::instance()->searchResultsModel()->rowCount(), 1);
    }

    void filesThatAreNotAStoreEndTheProgram_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("empty file") << "empty";
        QTest::newRow("plain SQLite file with cards") << "plain";
        QTest::newRow("encrypted with the right key, no cards table") << "noCards";
        // The real store, held by another connection inside an exclusive transaction.
        QTest::newRow("store locked by another connection") << "locked";
    }

    void filesThatAreNotAStoreEndTheProgram()
    {
        QFETCH(QString, file);
        // The locked row keeps the real store and locks it through a second connection with the
        // right key.
        if (file == QLatin1String("locked")) {
            m_locker = std::make_unique<Database>();
            m_locker->setDatabaseFile(store());
            m_locker->setEncryptionKey(m_app->m_encryptPW(Right).withPrefix(Database::KeyPrefix));
            QVERIFY(m_locker->connect());
            // Takes SQLite's exclusive lock at once; it is held until m_locker is reset in
            // cleanup.
            m_locker->execute(QStringLiteral("BEGIN EXCLUSIVE;"));
        } else {
            // The other rows move the real store aside, and cleanup puts it back.
            QVERIFY(QFile::rename(store(), keptStore()));
        }
        // A file of zero bytes.
        if (file == QLatin1String("empty")) {
            QFile empty(store());
            QVERIFY(empty.open(QIODevice::WriteOnly));
        } else if (file == QLatin1String("plain")) {
            // Plain SQLite with a cards table and no encryption.
            sqlite3 *raw = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(store()).constData(), &raw), SQLITE_OK);
            QCOMPARE(sqlite3_exec(raw, "CREATE TABLE cards (x); INSERT INTO cards VALUES (1);", nullptr, nullptr,
                                  nullptr),
                     SQLITE_OK);
            sqlite3_close(raw);
        } else if (file == QLatin1String("noCards")) {
            // Encrypted with the right key, but holding only a parameters table.
            Database db;
            db.setDatabaseFile(store());
            db.setEncryptionKey(m_app->m_encryptPW(Right).withPrefix(Database::KeyPrefix));
            db.createDatabase();
            db.execute(QStringLiteral("CREATE TABLE parameters (name TEXT, value TEXT);"));
        }
        // The bytes before the attempt; the failed open must leave them as they were.
        const QByteArray before = fileBytes(store());

        openLogin();
        QVERIFY(attempt(Right));
        // Every kind of file gives the same message followed by "quit:1".
        QCOMPARE(m_log, (QStringList{QStringLiteral("message:Database not availble."), QStringLiteral("quit:1")}));
        // Not counted as a password attempt: the counter stays at 0.
        QCOMPARE(m_login->p_openAttempts, 0);
        QVERIFY(m_login->TextFieldPassword->text().isEmpty());
        QVERIFY(!m_app->db()->isConnected());
        QVERIFY(!mainWindowShown());
        QCOMPARE(fileBytes(store()), before);
    }
};

// Hands a new test object to the caller, which owns it from then on.
QObject *makeLoginTest()
{
    return new LoginTest;
}

#include "tst_login.moc"
