// A lost display (the X server gone, as at a logout) while work that uses the
// cipher library runs on a pool thread: the program ends with Qt's exit code
// 1, not a crash, and the store is whole. A child process runs the program's
// own windows on an X server of the test's own, which the test ends once the
// child says the work is under way.
#include "MadeUpData.h"
#include "StoreFixture.h"
#include "StoreKeys.h"
#include "Waits.h"
#include "XServer.h"

#include "mainwindow/WindowFixture.h"
#include "mainwindow/winMain.h"
#include "password/winPasswordChange_MACOS_sheet.h"
#include "platform/Keys.h"
#include "search/ParallelSearch.h"
#include "start/Startup.h"
#include "start/winPasswordLogin_document.h"
#include "upkeep/CardDeletionStore.h"
#include "upkeep/winConfirmDeleteAllCards_MACOS_sheet.h"
#include "upkeep/winConfirmVacuum_MACOS_sheet.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstring>

namespace {

constexpr int Cards = 12000;
// The password a change sets.
const QString ChangedPassword = QStringLiteral("Lost-Display-9?");
const char *const Words[] = {"amber", "basalt", "cinder", "delta", "fjord", "glacier", "harbor",
                             "island", "juniper", "kestrel", "lagoon", "meadow", "nectar", "onyx"};

void childSays(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The store under HOME, opened with its password as the login opens it.
bool openStore(App &app)
{
    app.setDatabaseFolder(Paths::dataFolder());
    app.setDatabaseFile(Paths::databaseFile());
    app.setDb(std::make_unique<Database>());
    app.db()->setDatabaseFile(app.databaseFile());
    app.setPassword(app.m_encryptPW(QString::fromLatin1(StoreFixture::Password)));
    app.db()->setEncryptionKey(app.databaseKey());
    return app.db()->connect();
}

// Delete All's sheet: the phrase typed and DELETE pressed; "working" once the
// first card's deletion runs. The run goes on in an event loop of the
// sheet's, as exec() runs it, until the display's end ends the process.
void deleteEveryCard(QDialog *dialog)
{
    auto *sheet = qobject_cast<winConfirmDeleteAllCards_MACOS_sheet *>(dialog);
    if (!sheet)
        return;
    auto said = std::make_shared<bool>(false);
    QObject::connect(sheet->Thread_DeleteAllCards, &CooperativeThread::userInterfaceUpdate, sheet,
                     [said](const QList<UpdateMessage> &messages) {
                         for (const UpdateMessage &message : messages) {
                             if (!*said && message.is(QStringLiteral("BannerMessage"))
                                 && message.value.toString().startsWith(QStringLiteral("Deleting card"))) {
                                 *said = true;
                                 childSays("working");
                             }
                         }
                     });
    sheet->TextFieldConfirm->setText(CardDeletionStore::ConfirmationPhrase);
    sheet->PushButtonDelete->click();
    QEventLoop run;
    QObject::connect(sheet->Thread_DeleteAllCards, &CooperativeThread::finished, &run, &QEventLoop::quit);
    run.exec();
    childSays("ENDED");
}

} // namespace

// argv: --lost-display-child login|deleteall|compaction|search|password. The program
// as its main() runs it, on the display the parent gives it: the login
// window, Open pressed with the store's password (its key derivation runs on
// a pool thread); or the main window over the store, with Delete All, a
// compaction, a search or a password change's re-key under way. Says "working" once the work is; the
// display's end then ends the process.
int runLostDisplayChild(int argc, char *argv[])
{
    QApplication application(argc, argv);
    Keyboard::install();
    const QByteArray work = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    App app;
    Dialogs::setAnswerer({[](const QString &text) { childSays(qPrintable(QStringLiteral("MESSAGE ") + text)); },
                          {}, {}, &deleteEveryCard});
    QTimer::singleShot(0, &app, [&app, work] {
        if (work == "login") {
            Startup::Event_Open(app);
            if (!winPasswordLogin_document::hasInstance()) {
                QApplication::exit(3);
                return;
            }
            winPasswordLogin_document *login = winPasswordLogin_document::instance();
            login->TextFieldPassword->setText(QString::fromLatin1(StoreFixture::Password));
            login->PushButtonOpen->click();
            childSays("working");
            return;
        }
        app.setQuitHandler([](int) {});
        winMain *window = openStore(app) ? openMainWindow() : nullptr;
        if (!window) {
            QApplication::exit(3);
            return;
        }
        if (work == "deleteall") {
            window->CardDeleteAllCards()->trigger();
        } else if (work == "compaction") {
            window->_FileVacuum_Action();
            winConfirmVacuum_MACOS_sheet *sheet = winConfirmVacuum_MACOS_sheet::openSheet();
            sheet->PushButtonVacuum->click();
            sheet->TimerStartVacuum->setMode(ModeTimer::Mode::Off);
            sheet->TimerStartVacuum_Action();
            // The thread's body hands the connect (the key's derivation) and
            // the rewrite to a pool thread on the next turn.
            QTimer::singleShot(0, [] { childSays("working"); });
        } else if (work == "search") {
            // The workers' connections, made a second after the list was
            // read, are open: the search's parts read pages at once.
            (void)QTest::qWaitFor([] {
                const ParallelSearch::WorkerState workers = ParallelSearch::workerState();
                return workers.open > 0 && workers.connecting == 0;
            }, StateWaitMs);
            window->cardTextFieldFind->setText(QStringLiteral("harbor"));
            window->mFindWords();
            childSays("working");
        } else if (work == "password") {
            window->FilePassword()->trigger();
            winPasswordChange_MACOS_sheet *sheet = winPasswordChange_MACOS_sheet::instance(window);
            sheet->TextFieldPasswordCurrentHidden->setText(QString::fromLatin1(StoreFixture::Password));
            sheet->TextFieldPasswordNewHidden->setText(ChangedPassword);
            sheet->TextFieldPasswordConfirmHidden->setText(ChangedPassword);
            sheet->Timer_ValidatePasswords_Action();
            sheet->PushButtonSetPassword->click();
            // The click has handed the re-key to its thread.
            childSays(sheet->changeUnderway() ? "working" : "changed within the click");
        }
    });
    return QApplication::exec();
}

class LostDisplayTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StoreFixture> m_store;
    QString m_original; // the filled store, copied back for each case
    QByteArray m_cards;

    QString storeFile() const { return m_store->app->databaseFile(); }

private slots:
    void initTestCase()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
        QRandomGenerator random(17);
        m_store->db().begin();
        for (int i = 0; i < Cards; ++i) {
            const QString name = QStringLiteral("card_%1.txt").arg(i);
            m_store->addCard(name, QStringLiteral("/home/me/") + name, wordCardText(random, Words, 10));
        }
        m_store->db().commit();
        m_cards = cardsDigest(m_store->db());
        m_store->db().close();
        m_original = m_store->m_home.filePath(QStringLiteral("original"));
        QVERIFY(QFile::copy(storeFile(), m_original));
    }

    void cleanupTestCase() { m_store.reset(); }

    void aLostDisplayEndsWithOneAndLeavesTheStoreWhole_data()
    {
        QTest::addColumn<QByteArray>("work");
        QTest::newRow("the login's key derivation") << QByteArray("login");
        QTest::newRow("Delete All") << QByteArray("deleteall");
        QTest::newRow("a compaction") << QByteArray("compaction");
        QTest::newRow("a search") << QByteArray("search");
        QTest::newRow("a password change") << QByteArray("password");
    }

    // Exit code 1 (Qt's, for a lost display), not a signal, and no finding of
    // a sanitizer; the store whole with every card, or after Delete All with
    // the one new card. A password change ends first: exactly the new
    // password opens the store.
    void aLostDisplayEndsWithOneAndLeavesTheStoreWhole()
    {
        QFETCH(QByteArray, work);
        const QString xServer = xServerProgram();
        if (xServer.isEmpty())
            QSKIP("Xvfb is not installed (scripts/setup.sh installs it): no display of the test's own to lose.");
        for (const QString &file : {storeFile(), storeFile() + QStringLiteral("-journal")})
            QFile::remove(file);
        QVERIFY(QFile::copy(m_original, storeFile()));

        ChildOnOwnDisplay run;
        QVERIFY2(run.startServer(xServer), qPrintable(run.failure()));
        QProcess &display = run.server;
        QProcess &child = run.child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--lost-display-child"),
                                                              QString::fromLatin1(work)});
        QByteArray said;
        const QByteArray working = waitForChildLine(child, {"working", "changed within the click"}, &said);
        display.terminate();
        QVERIFY(display.waitForFinished(StateWaitMs));
        QVERIFY(child.waitForFinished(StateWaitMs));
        said += child.readAllStandardOutput();
        const QString errors = QString::fromUtf8(child.readAllStandardError());
        QVERIFY2(working == "working", said.constData());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 1
                     && !errors.contains(QStringLiteral("Sanitizer")),
                 qPrintable(QStringLiteral("%1 %2: %3")
                                .arg(child.exitStatus() == QProcess::NormalExit ? "exit code" : "crashed")
                                .arg(child.exitCode())
                                .arg(errors.right(8000))));

        const QString oldPassword = QString::fromLatin1(StoreFixture::Password);
        const bool changed = work == "password";
        Database db;
        db.setDatabaseFile(storeFile());
        db.setEncryptionKey(storeKeyOf(changed ? oldPassword : ChangedPassword));
        QVERIFY(!db.connect());
        QCOMPARE(db.lastError().kind(), DatabaseErrorKind::WrongKey);
        db.setEncryptionKey(storeKeyOf(changed ? ChangedPassword : oldPassword));
        QVERIFY2(db.connect(), qPrintable(db.lastError().message()));
        QCOMPARE(db.selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        const qint64 cards = db.selectValue(QStringLiteral("SELECT count(*) FROM cards;")).toLongLong();
        if (work != "deleteall" || cards != 1)
            QCOMPARE(cardsDigest(db), m_cards);
    }
};

QObject *makeLostDisplayTest()
{
    return new LostDisplayTest;
}

#include "tst_lostdisplay.moc"
