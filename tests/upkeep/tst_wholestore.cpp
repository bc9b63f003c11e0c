// The commands that change the whole store (a new password, a compaction,
// deleting every card) beside an import of large files or a listed export,
// over a real encrypted store and the real main window. The command's sheet
// is opened before the run begins; Set Password, Start Vacuum and DELETE
// are then pressed while it runs, and the menu item is chosen while it
// runs: each is refused with the reason, and nothing of the run is lost. The
// press once the run has ended does what it says. Every outcome is read back
// from the store file (and the export folder).
#include "CardWindowFixture.h"
#include "HeldRead.h"
#include "QuitSignalsTaken.h"
#include "SetPasswordPress.h"
#include "StoreKeys.h"
#include "Waits.h"
#include "import/ImportWindowFixture.h"
#include "import/Importer.h"
#include "password/PasswordSheetChecks.h"
#include "export/Exporter.h"
#include "export/winExportDialog_MACOS_sheet.h"
#include "password/winPasswordChange_MACOS_sheet.h"
#include "app/Parameters.h"
#include "platform/ModeTimer.h"
#include "platform/SheetBanner.h"
#include "upkeep/CardDeletion.h"
#include "upkeep/CardDeletionStore.h"
#include "upkeep/Compaction.h"
#include "upkeep/StoreVacuum.h"
#include "upkeep/winConfirmDeleteAllCards_MACOS_sheet.h"
#include "upkeep/winConfirmVacuum_MACOS_sheet.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <unistd.h>

namespace {

const QString OldPassword = QString::fromLatin1(StoreFixture::Password);
const QString NewPassword = QStringLiteral("Newpass-42X");

enum class Command { Password, Vacuum, DeleteAll };
enum class Run { Import, Export };

// Files of more than 4 MB: each is read on a pool thread and written over
// the import's own connection.
constexpr int LargeFiles = 8;
constexpr qsizetype LargeFileBytes = 5 * 1024 * 1024;
constexpr int ExportedCards = 24;

} // namespace

Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Run)

class WholeStoreCommandTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StoreFixture> m_store;
    winMain *m_window = nullptr;
    std::unique_ptr<ImportFiles> m_files;
    QStringList m_imported;
    QStringList m_importMessages;
    std::map<QString, std::function<void(QDialog *)>> m_answers;
    bool m_oldQuitOnLastWindowClosed = true;

    App &app() { return *m_store->app; }
    QString storeFile() const { return m_store->app->databaseFile(); }
    qint64 cardCount() { return m_store->db().selectValue(QStringLiteral("SELECT count(*) FROM cards;")).toLongLong(); }

    // The phrase typed and Delete pressed in the Delete All sheet; true once
    // the first card's banner shows, the deletion's transaction open.
    static bool deletionUnderway(winConfirmDeleteAllCards_MACOS_sheet *sheet)
    {
        QTest::keyClicks(sheet->TextFieldConfirm, QStringLiteral("DELETE ALL CARDS"));
        QTest::mouseClick(sheet->PushButtonDelete, Qt::LeftButton);
        return QTest::qWaitFor(
            [sheet] { return sheet->p_bannerMessage.startsWith(QStringLiteral("Deleting card")); }, StateWaitMs);
    }

    // What an ended deletion of every card leaves: every card, or the one
    // new card alone.
    bool everyCardOrTheNewOneAlone(qint64 cards)
    {
        const qint64 left = cardCount();
        return left == cards
            || (left == 1
                && m_store->db().selectValue(QStringLiteral("SELECT p_fileName FROM cards;")).startsWith(
                    QStringLiteral("New_Card_")));
    }

    // The window's size as it is now is the one stored.
    bool windowSizeStored()
    {
        const Parameters settings(m_store->db());
        return settings.integer(QStringLiteral("winWidth")) == std::optional<int>(m_window->contentWidth())
            && settings.integer(QStringLiteral("winHeight")) == std::optional<int>(m_window->contentHeight());
    }

    // Cards of some kilobytes, every third deleted: the store has free
    // pages that a compaction would take away. The cards' digest.
    QByteArray addCardsWithFreePages()
    {
        const QList<qint64> ids = addCards(300, QByteArray("words ").repeated(1000));
        m_store->db().begin();
        for (int i = 0; i < ids.size(); i += 3)
            CardDeletionStore::deleteCard(m_store->db(), ids.at(i));
        m_store->db().commit();
        return cardsDigest(m_store->db());
    }

    // What a quit during a compaction leaves once it has gone through: the
    // compaction's thread ended as a failed one, its sheet closed without
    // telling it, the window's size stored, the program ended, and every
    // card as it was.
    void verifyEndedByTheQuit(const QPointer<winConfirmVacuum_MACOS_sheet> &sheet, const QByteArray &cards)
    {
        QVERIFY(QTest::qWaitFor([this] { return !m_store->quits.isEmpty(); }, StateWaitMs));
        QCOMPARE(m_store->quits, QList<int>{0});
        QVERIFY(!m_window->Thread_vacuum->isRunning());
        QVERIFY(!m_window->isVisible());
        QCOMPARE(app().vacuumState(), App::VacuumState::Error);
        // The sheet has closed without telling the failure: no message comes.
        QVERIFY(QTest::qWaitFor([&sheet] { return !sheet; }, StateWaitMs));
        QVERIFY(m_store->messages.isEmpty());
        QCOMPARE(cardsDigest(m_store->db()), cards);
        QCOMPARE(m_store->db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        QVERIFY(windowSizeStored());
    }

    // A quit as the rows of the quit tests give it: the window's close (no
    // signal), a signal, or SIGHUP and SIGINT at once.
    void quitBy(int signal)
    {
        if (signal == SIGHUP) {
            ::kill(::getpid(), SIGHUP);
            ::kill(::getpid(), SIGINT);
        } else if (signal) {
            ::kill(::getpid(), signal);
        } else {
            m_window->close();
        }
    }

    // File > Vacuum and Start Vacuum, the countdown cut short: the
    // compaction begins. Its sheet; none when it did not open.
    QPointer<winConfirmVacuum_MACOS_sheet> startVacuum()
    {
        if (!m_window->_FileVacuum_Action())
            return nullptr;
        QPointer<winConfirmVacuum_MACOS_sheet> sheet = winConfirmVacuum_MACOS_sheet::openSheet();
        if (!sheet)
            return nullptr;
        QTest::mouseClick(sheet->PushButtonVacuum, Qt::LeftButton);
        sheet->TimerStartVacuum->setMode(ModeTimer::Mode::Off);
        sheet->TimerStartVacuum_Action();
        return sheet;
    }

    // Cards c0.txt, c1.txt, ... of the same text, added in one transaction.
    QList<qint64> addCards(int count, const QByteArray &text = "words")
    {
        QList<qint64> ids;
        m_store->db().begin();
        for (int i = 0; i < count; ++i)
            ids << m_store->addCard(QStringLiteral("c%1.txt").arg(i), QStringLiteral("/p/c%1.txt").arg(i), text);
        m_store->db().commit();
        return ids;
    }
    static QStringList exportedFiles()
    {
        return QDir(Paths::exportsFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Large text files, each of its own bytes, and an import of them begun:
    // returns once the first is stored, with the rest still to come.
    bool beginImport()
    {
        m_files = std::make_unique<ImportFiles>();
        m_imported.clear();
        for (int i = 0; i < LargeFiles; ++i) {
            const QByteArray line = QStringLiteral("note %1 of a large import\n").arg(i).toUtf8();
            m_imported << m_files->file(QStringLiteral("big%1.txt").arg(i), line.repeated(LargeFileBytes / line.size()));
            if (m_imported.last().isEmpty())
                return false;
        }
        app().setImportFileFolderItems(m_imported);
        m_window->Thread_ImportFiles->start();
        return QTest::qWaitFor(
                   [this] {
                       return m_importMessages.contains(QStringLiteral("addCardToListboxSearchResults"))
                           || !m_window->Thread_ImportFiles->isRunning();
                   },
                   20000)
            && m_window->Thread_ImportFiles->isRunning();
    }

    // Listed cards, and a listed export of them begun: its sheet closes at
    // once and the run goes on.
    bool beginExport()
    {
        for (int i = 0; i < ExportedCards; ++i)
            m_store->addCard(QStringLiteral("card%1.txt").arg(i, 2, 10, QLatin1Char('0')),
                             QStringLiteral("/notes/card%1.txt").arg(i),
                             QByteArray("exported words ").repeated(20000) + QByteArray::number(i));
        m_window->mFindWords();
        if (!waitForCardShown(m_window))
            return false;
        m_answers[QStringLiteral("winExportDialog_MACOS_sheet")] = [](QDialog *dialog) {
            auto *sheet = qobject_cast<winExportDialog_MACOS_sheet *>(dialog);
            sheet->RadioButtonListedCards->setChecked(true);
            sheet->pbExport->click();
            // Esc in the name field closes the sheet; the run goes on.
            sheet->TextFieldFileNameData->setEnabled(true);
            QTest::keyClick(sheet->TextFieldFileNameData, Qt::Key_Escape);
        };
        m_window->exporter()->m_filesExport();
        return m_window->exporter()->exportStillRunning();
    }

    bool begin(Run run) { return run == Run::Import ? beginImport() : beginExport(); }

    bool runEnded(Run run)
    {
        if (run == Run::Import)
            return QTest::qWaitFor([this] { return !m_window->Thread_ImportFiles->isRunning(); }, 60000);
        return QTest::qWaitFor([this] { return !m_window->exporter()->exportStillRunning(); }, 60000);
    }

    // Everything the run was given is done: every file stored as it is, or
    // every card written to its file.
    void verifyRunComplete(Run run)
    {
        if (run == Run::Import) {
            QCOMPARE(verifyCardsEqualTheirFiles(m_store->db()), LargeFiles);
            QVERIFY(m_window->bannerMessage().endsWith(QStringLiteral("Import complete. Click me to close.")));
            QVERIFY(!m_window->bannerMessage().contains(QStringLiteral("not imported")));
            return;
        }
        QCOMPARE(exportedFiles().size(), ExportedCards);
        Query cards = m_store->db().select(QStringLiteral("SELECT p_fileName, cardDataText FROM cards;"));
        while (cards.next())
            QCOMPARE(fileBytesOf(QDir(Paths::exportsFolder()).filePath(cards.text(0))), cards.bytes(1));
    }

    // What a refusal leaves: the message, the old password in force, and
    // the store as it was (as the run left it: the import goes on writing
    // on a thread of its own meanwhile, and is read back at its end).
    void verifyRefused(const QString &message, Run run, const QByteArray &contents)
    {
        QCOMPARE(m_store->messages, QStringList{message});
        m_store->messages.clear();
        QCOMPARE(app().password().view(), passwordDigest(OldPassword).view());
        if (run == Run::Export)
            QCOMPARE(storeContentDigest(m_store->db()), contents);
    }

    QByteArray contentsBeside(Run run)
    {
        return run == Run::Export ? storeContentDigest(m_store->db()) : QByteArray();
    }

    static QString refusal(Command command, Run run)
    {
        const QString noun = run == Run::Import ? QStringLiteral("import") : QStringLiteral("export");
        switch (command) {
        case Command::Password: return winPasswordChange_MACOS_sheet::runRefusalText(noun);
        case Command::Vacuum: return Compaction::runRefusalText(noun);
        case Command::DeleteAll: return CardDeletion::runRefusalText(noun);
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        m_oldQuitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }

    void cleanupTestCase() { QGuiApplication::setQuitOnLastWindowClosed(m_oldQuitOnLastWindowClosed); }

    void init()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
        m_store->removeAllCards();
        m_window = openFreshMainWindow(*m_store);
        QVERIFY(m_window);
        m_answers.clear();
        m_importMessages.clear();
        Dialogs::setAnswerer({[this](const QString &text) { m_store->messages << text; }, {}, {},
                              [this](QDialog *sheet) {
                                  const auto found = m_answers.find(sheet->objectName());
                                  if (found != m_answers.end()) {
                                      const auto answer = found->second;
                                      answer(sheet);
                                  }
                              }});
        connect(m_window->Thread_ImportFiles, &CooperativeThread::userInterfaceUpdate, this,
                [this](const QList<UpdateMessage> &messages) {
                    for (const UpdateMessage &message : messages)
                        m_importMessages << message.key;
                });
        QDir(Paths::exportsFolder()).removeRecursively();
    }

    void cleanup()
    {
        if (m_window) {
            QTRY_VERIFY_WITH_TIMEOUT(!m_window->Thread_ImportFiles->isRunning(), 60000);
            QTRY_VERIFY_WITH_TIMEOUT(!m_window->exporter()->exportStillRunning(), 60000);
            QTRY_VERIFY_WITH_TIMEOUT(!m_window->Thread_vacuum->isRunning(), 20000);
        }
        closeMainWindow();
        m_window = nullptr;
        m_files.reset();
        m_store.reset();
        QDir(Paths::exportsFolder()).removeRecursively();
    }

    void aCommandWaitsForTheRunThatHoldsTheStore_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<Run>("run");
        QTest::newRow("password, import") << Command::Password << Run::Import;
        QTest::newRow("vacuum, import") << Command::Vacuum << Run::Import;
        QTest::newRow("delete all, import") << Command::DeleteAll << Run::Import;
        QTest::newRow("password, listed export") << Command::Password << Run::Export;
        QTest::newRow("vacuum, listed export") << Command::Vacuum << Run::Export;
        QTest::newRow("delete all, listed export") << Command::DeleteAll << Run::Export;
    }

    void aCommandWaitsForTheRunThatHoldsTheStore()
    {
        QFETCH(Command, command);
        QFETCH(Run, run);
        const QString refused = refusal(command, run);

        if (command == Command::Password) {
            QVERIFY(m_window->_FilePassword_Action());
            QPointer<winPasswordChange_MACOS_sheet> sheet = m_window->findChild<winPasswordChange_MACOS_sheet *>();
            QVERIFY(sheet && sheet->isVisible());
            sheet->TextFieldPasswordCurrentHidden->setText(OldPassword);
            sheet->TextFieldPasswordNewHidden->setText(NewPassword);
            sheet->TextFieldPasswordConfirmHidden->setText(NewPassword);
            QVERIFY(rulesChecked(*sheet));
            QVERIFY(sheet->PushButtonSetPassword->isEnabled());

            QVERIFY(begin(run));
            const QByteArray contents = contentsBeside(run);
            QVERIFY(pressSetPassword(sheet));
            verifyRefused(refused, run, contents);
            // The sheet stays as typed, for a press once the run has ended.
            QVERIFY(sheet && sheet->isVisible());
            QCOMPARE(sheet->TextFieldPasswordNewHidden->text(), NewPassword);

            QVERIFY(runEnded(run));
            verifyRunComplete(run);
            const qint64 cards = cardCount();
            QVERIFY(pressSetPassword(sheet));
            QCOMPARE(m_store->messages, QStringList{QStringLiteral("Success")});
            QTRY_VERIFY(!sheet);
            QCOMPARE(cardsOpenedWith(storeFile(), NewPassword), cards);
            QCOMPARE(cardsOpenedWith(storeFile(), OldPassword), -1);
            verifyRunComplete(run); // read again under the new key

        } else if (command == Command::Vacuum) {
            QVERIFY(m_window->_FileVacuum_Action());
            QPointer<winConfirmVacuum_MACOS_sheet> sheet = winConfirmVacuum_MACOS_sheet::openSheet();
            QVERIFY(sheet);

            QVERIFY(begin(run));
            const QByteArray contents = contentsBeside(run);
            QTest::mouseClick(sheet->PushButtonVacuum, Qt::LeftButton);
            verifyRefused(refused, run, contents);
            QVERIFY(sheet->PushButtonVacuum->isEnabled());
            QVERIFY(sheet->PushButtonCancel->isEnabled());
            QVERIFY(!sheet->TimerStartVacuum->isArmed());

            QVERIFY(runEnded(run));
            verifyRunComplete(run);
            const QByteArray ended = storeContentDigest(m_store->db());
            QTest::mouseClick(sheet->PushButtonVacuum, Qt::LeftButton);
            sheet->TimerStartVacuum->setMode(ModeTimer::Mode::Off);
            sheet->TimerStartVacuum_Action();
            QTRY_VERIFY_WITH_TIMEOUT(!sheet->Timer_countSeconds->isArmed(), 30000);
            QCOMPARE(app().vacuumState(), App::VacuumState::Complete);
            QVERIFY(m_store->messages.isEmpty());
            QCOMPARE(storeContentDigest(m_store->db()), ended);
            QCOMPARE(m_store->db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
            verifyRunComplete(run);
            QTest::mouseClick(sheet->CanvasBanner, Qt::LeftButton);
            QTRY_VERIFY(!sheet);

        } else {
            bool answered = false;
            m_answers[QStringLiteral("winConfirmDeleteAllCards_MACOS_sheet")] = [&](QDialog *dialog) {
                answered = true;
                auto *sheet = qobject_cast<winConfirmDeleteAllCards_MACOS_sheet *>(dialog);
                QTest::keyClicks(sheet->TextFieldConfirm, QStringLiteral("DELETE ALL CARDS"));
                QVERIFY(sheet->PushButtonDelete->isEnabled());

                QVERIFY(begin(run));
                const QByteArray contents = contentsBeside(run);
                QTest::mouseClick(sheet->PushButtonDelete, Qt::LeftButton);
                verifyRefused(refused, run, contents);
                // Still confirming: the phrase stays, DELETE stays on.
                QVERIFY(!sheet->isDeleting());
                QVERIFY(sheet->TextFieldConfirm->isVisible());
                QVERIFY(sheet->PushButtonDelete->isEnabled());

                QVERIFY(runEnded(run));
                verifyRunComplete(run);
                QTest::mouseClick(sheet->PushButtonDelete, Qt::LeftButton);
                QTRY_VERIFY_WITH_TIMEOUT(!sheet->isVisible(), 30000);
            };
            QVERIFY(m_window->_CardDeleteAllCards_Action());
            QVERIFY(answered);
            QVERIFY(m_store->messages.isEmpty());
            // Only the new empty card stays.
            QCOMPARE(cardCount(), 1);
            QVERIFY(m_store->db().selectValue(QStringLiteral("SELECT p_fileName FROM cards;"))
                        .startsWith(QStringLiteral("New_Card_")));
            QCOMPARE(m_store->db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        }
    }

    // Chosen from the menu while a run holds the store, each command says
    // why it does not start, and opens nothing.
    void theMenuRefusesWhileARunHoldsTheStore_data()
    {
        QTest::addColumn<Run>("run");
        QTest::newRow("import") << Run::Import;
        QTest::newRow("listed export") << Run::Export;
    }

    void theMenuRefusesWhileARunHoldsTheStore()
    {
        QFETCH(Run, run);
        QVERIFY(begin(run));
        const QByteArray contents = contentsBeside(run);
        QVERIFY(m_window->_FilePassword_Action());
        verifyRefused(refusal(Command::Password, run), run, contents);
        QVERIFY(!m_window->findChild<winPasswordChange_MACOS_sheet *>());
        QVERIFY(m_window->_FileVacuum_Action());
        verifyRefused(refusal(Command::Vacuum, run), run, contents);
        QVERIFY(!winConfirmVacuum_MACOS_sheet::openSheet());
        bool shown = false;
        m_answers[QStringLiteral("winConfirmDeleteAllCards_MACOS_sheet")] = [&shown](QDialog *) { shown = true; };
        QVERIFY(m_window->_CardDeleteAllCards_Action());
        verifyRefused(refusal(Command::DeleteAll, run), run, contents);
        QVERIFY(!shown);

        QVERIFY(runEnded(run));
        verifyRunComplete(run);
        QVERIFY(m_store->messages.isEmpty());
    }

    // A drop of files while a command changes the whole store imports
    // nothing and says why; once the command has ended, the same drop
    // imports them.
    void anImportDoesNotBeginBesideAWholeStoreCommand_data()
    {
        QTest::addColumn<Command>("command");
        QTest::newRow("vacuum") << Command::Vacuum;
        QTest::newRow("delete all") << Command::DeleteAll;
    }

    void anImportDoesNotBeginBesideAWholeStoreCommand()
    {
        QFETCH(Command, command);
        ImportFiles files;
        const QStringList dropped{files.file(QStringLiteral("dropped.txt"), "dropped words")};
        const auto drop = [&] { m_window->importer()->cardDataTextAreaWrap_DropObject(dropped); };
        const QString refused = command == Command::Vacuum
            ? Importer::wholeStoreRefusalText(QStringLiteral("the card store is being compacted"))
            : Importer::wholeStoreRefusalText(QStringLiteral("every card is being deleted"));

        if (command == Command::Vacuum) {
            QPointer<winConfirmVacuum_MACOS_sheet> sheet = startVacuum();
            QVERIFY(sheet);
            QVERIFY(m_window->Thread_vacuum->isRunning());
            drop();
            QCOMPARE(m_store->messages, QStringList{refused});
            QVERIFY(!m_window->Thread_ImportFiles->isRunning());
            QTRY_VERIFY_WITH_TIMEOUT(!sheet->Timer_countSeconds->isArmed(), 30000);
            QCOMPARE(app().vacuumState(), App::VacuumState::Complete);
            QTest::mouseClick(sheet->CanvasBanner, Qt::LeftButton);
            QTRY_VERIFY(!sheet);
        } else {
            m_answers[QStringLiteral("winConfirmDeleteAllCards_MACOS_sheet")] = [&](QDialog *dialog) {
                auto *sheet = qobject_cast<winConfirmDeleteAllCards_MACOS_sheet *>(dialog);
                QTest::keyClicks(sheet->TextFieldConfirm, QStringLiteral("DELETE ALL CARDS"));
                QTest::mouseClick(sheet->PushButtonDelete, Qt::LeftButton);
                QVERIFY(sheet->isDeleting());
                drop();
                QCOMPARE(m_store->messages, QStringList{refused});
                QVERIFY(!m_window->Thread_ImportFiles->isRunning());
                QTRY_VERIFY_WITH_TIMEOUT(!sheet->isVisible(), 30000);
            };
            QVERIFY(m_window->_CardDeleteAllCards_Action());
            QCOMPARE(cardCount(), 1); // the new empty card alone
        }
        m_store->messages.clear();
        QVERIFY(waitForCardShown(m_window));
        drop();
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->Thread_ImportFiles->isRunning(), 20000);
        QVERIFY(m_store->messages.isEmpty());
        QCOMPARE(m_store->db().selectValue(QStringLiteral("SELECT cardDataText FROM cards WHERE p_fileName = ?;"),
                                           {QStringLiteral("dropped.txt")}),
                 QStringLiteral("dropped words"));
    }

    // The import's own connection for its files holds no copy of the key
    // once it is open: the store connection's is the only one.
    void anImportsConnectionHoldsNoKey()
    {
        QVERIFY(beginImport());
        QCOMPARE(Database::keyHolders(), 1);
        QVERIFY(runEnded(Run::Import));
        verifyRunComplete(Run::Import);
    }

    // Deleting every card runs over a connection of its own: while it runs,
    // the window's connection reads every card (the deletion is not yet
    // committed) and is never inside the deletion's transaction, and the
    // deletion's connection holds no copy of the key.
    void deletingEveryCardLeavesTheWindowsConnectionAlone()
    {
        // Enough cards that the run gives way to the window before its commit.
        constexpr int Cards = 40000;
        addCards(Cards);
        qint64 seenMidway = -1;
        int keyHoldersMidway = -1;
        m_answers[QStringLiteral("winConfirmDeleteAllCards_MACOS_sheet")] = [&](QDialog *dialog) {
            auto *sheet = qobject_cast<winConfirmDeleteAllCards_MACOS_sheet *>(dialog);
            // Read as the first cards' banner texts reach the window.
            connect(sheet->Thread_DeleteAllCards, &CooperativeThread::userInterfaceUpdate, sheet,
                    [&](const QList<UpdateMessage> &messages) {
                        if (seenMidway >= 0
                            || !messages.last().value.toString().startsWith(QStringLiteral("Deleting card")))
                            return;
                        keyHoldersMidway = Database::keyHolders();
                        try {
                            seenMidway = cardCount();
                        } catch (const DatabaseError &error) {
                            seenMidway = 0;
                            qWarning("the window's connection could not read: %s", qPrintable(error.message()));
                        }
                    });
            QTest::keyClicks(sheet->TextFieldConfirm, QStringLiteral("DELETE ALL CARDS"));
            QTest::mouseClick(sheet->PushButtonDelete, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!sheet->isVisible(), 60000);
        };
        QVERIFY(m_window->_CardDeleteAllCards_Action());
        QCOMPARE(seenMidway, Cards);
        QCOMPARE(keyHoldersMidway, 1);
        QVERIFY(m_store->messages.isEmpty());
        QCOMPARE(cardCount(), 1);
    }

    void aQuitDuringDeletingEveryCardEndsItFirst_data()
    {
        QTest::addColumn<int>("signal"); // none: the window's close
        QTest::newRow("the window closed") << 0;
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP and SIGINT") << SIGHUP;
    }

    // A quit while every card is being deleted ends the deletion first,
    // where it is (every card stays, or the one new card alone is left),
    // then stores the window's size and ends the program, without waiting
    // for the deletion's lock on the store.
    void aQuitDuringDeletingEveryCardEndsItFirst()
    {
        QFETCH(int, signal);
        // Enough cards that the run gives way to the window before its commit.
        constexpr int Cards = 20000;
        addCards(Cards);
        m_window->resizeContent(m_window->contentWidth() + 37, m_window->contentHeight() + 23);
        const QuitSignalsTaken taken(*m_store->app);
        bool underway = false;
        m_answers[QStringLiteral("winConfirmDeleteAllCards_MACOS_sheet")] = [&](QDialog *dialog) {
            auto *sheet = qobject_cast<winConfirmDeleteAllCards_MACOS_sheet *>(dialog);
            QVERIFY(deletionUnderway(sheet));
            underway = sheet->isDeleting();
            quitBy(signal);
            QVERIFY(QTest::qWaitFor([this] { return !m_store->quits.isEmpty(); }, StateWaitMs));
            QVERIFY(!sheet->isDeleting());
        };
        const bool completed = m_window->cardDeletion()->m_cardDeleteAllCards();
        QVERIFY(underway);
        QCOMPARE(m_store->quits, QList<int>{0});
        QVERIFY(!m_window->isVisible());
        QVERIFY(m_store->messages.isEmpty());
        QVERIFY(everyCardOrTheNewOneAlone(Cards));
        QVERIFY(windowSizeStored());
        // Nothing goes on after it as after a completed deletion.
        QVERIFY(!completed);
    }

    // The program's end without the window's close (a lost display ends it
    // through exit(1), which emits App::ending) ends a deletion of every
    // card there and then: rolled back, its connection closed, so that the
    // window's connection writes at once.
    void theProgramsEndEndsADeletionOfEveryCard()
    {
        constexpr int Cards = 20000;
        addCards(Cards);
        std::unique_ptr<Database> writer = m_store->db().cloneUnconnected();
        writer->setBusyTimeout(0);
        QVERIFY(writer->connect());
        bool ended = false;
        bool written = false;
        m_answers[QStringLiteral("winConfirmDeleteAllCards_MACOS_sheet")] = [&](QDialog *dialog) {
            auto *sheet = qobject_cast<winConfirmDeleteAllCards_MACOS_sheet *>(dialog);
            QVERIFY(deletionUnderway(sheet));
            QVERIFY(sheet->isDeleting());
            app().end();
            ended = sheet->ended() && !sheet->isDeleting();
            // Nothing holds the store: a write begins without a wait.
            try {
                writer->execute(QStringLiteral("BEGIN IMMEDIATE;"));
                writer->rollback();
                written = true;
            } catch (const DatabaseError &error) {
                qWarning("no write could begin: %s", qPrintable(error.message()));
            }
            QVERIFY(QTest::qWaitFor([sheet] { return !sheet->isVisible(); }, StateWaitMs));
        };
        QVERIFY(!m_window->cardDeletion()->m_cardDeleteAllCards());
        QVERIFY(ended);
        QVERIFY(written);
        QVERIFY(m_store->messages.isEmpty());
        QVERIFY(everyCardOrTheNewOneAlone(Cards));
        QCOMPARE(m_store->db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    }

    void aQuitDuringACompactionEndsItFirst_data() { aQuitDuringDeletingEveryCardEndsItFirst_data(); }

    // A quit while a compaction holds the store's whole lock asks it to
    // stop and returns at once, the window answering; once the compaction's
    // thread has ended (rolled back), its sheet closes without a message,
    // the window's size is stored and the program ends. Here a reader on a
    // thread of its own keeps the compaction waiting for the store, holding
    // the lock, until the compaction's thread has ended.
    void aQuitDuringACompactionEndsItFirst()
    {
        QFETCH(int, signal);
        const QByteArray cards = addCardsWithFreePages();
        m_window->resizeContent(m_window->contentWidth() + 37, m_window->contentHeight() + 23);
        const QuitSignalsTaken taken(*m_store->app);

        HeldRead reader(storeFile(), app().databaseKey());
        QVERIFY(reader.waitUntilHeld(StateWaitMs));
        // The reader goes as the compaction's thread ends, before the window's close.
        QObject whileTested;
        connect(m_window->Thread_vacuum, &CooperativeThread::finished, &whileTested, [&reader] { reader.release(); });
        m_window->compaction()->setBusyTimeoutMs(StateWaitMs);

        QPointer<winConfirmVacuum_MACOS_sheet> sheet = startVacuum();
        QVERIFY(sheet);
        // The compaction holds the store's write lock once no other
        // connection can begin a write.
        std::unique_ptr<Database> probe = m_store->db().cloneUnconnected();
        probe->setBusyTimeout(0);
        QVERIFY(probe->connect());
        QVERIFY(QTest::qWaitFor(
            [&probe] {
                try {
                    probe->execute(QStringLiteral("BEGIN IMMEDIATE;"));
                    probe->rollback();
                    return false;
                } catch (const DatabaseError &) {
                    return true;
                }
            },
            StateWaitMs));
        probe.reset();
        QVERIFY(m_window->Thread_vacuum->isRunning());

        quitBy(signal);
        if (!signal) {
            // Refused for now: nothing waited for the compaction.
            QVERIFY(m_store->quits.isEmpty());
            QVERIFY(m_window->isVisible());
        }
        verifyEndedByTheQuit(sheet, cards);
    }

    // A quit between Start and the compaction's first step (its thread asked
    // to start, its body not yet run) begins nothing: the compaction ends as
    // a stopped one, the store keeps its free pages and every card, and the
    // program ends as after a quit during a compaction.
    void aQuitBeforeTheCompactionBeginsCompactsNothing()
    {
        const QByteArray cards = addCardsWithFreePages();
        const QString freePages = m_store->db().selectValue(QStringLiteral("PRAGMA freelist_count;"));
        QVERIFY(freePages.toInt() > 0);
        m_window->resizeContent(m_window->contentWidth() + 37, m_window->contentHeight() + 23);

        QPointer<winConfirmVacuum_MACOS_sheet> sheet = startVacuum();
        QVERIFY(sheet);
        QVERIFY(m_window->Thread_vacuum->isRunning());
        QCOMPARE(app().vacuumState(), App::VacuumState::None);
        m_window->close();
        QVERIFY(m_store->quits.isEmpty());
        QVERIFY(m_window->isVisible());
        verifyEndedByTheQuit(sheet, cards);
        const std::optional<DatabaseError> failure = m_window->compaction()->lastFailure();
        QVERIFY(failure);
        QCOMPARE(failure->kind(), DatabaseErrorKind::Interrupted);
        QCOMPARE(m_store->db().selectValue(QStringLiteral("PRAGMA freelist_count;")), freePages);
    }

    // A card read while another connection holds the store locked past the
    // wait is told as a busy store, never as a damaged one.
    void aBusyStoreIsNotCalledDamaged()
    {
        const qint64 first = m_store->addCard(QStringLiteral("first.txt"), QStringLiteral("/p/first.txt"), "first");
        const qint64 second = m_store->addCard(QStringLiteral("second.txt"), QStringLiteral("/p/second.txt"), "second");
        app().cardState().setCurrentRowId(first);
        m_window->m_cardDisplaySelectedRowID();
        QVERIFY(waitForCardShown(m_window));
        m_store->messages.clear();
        {
            Database &db = m_store->db();
            db.close();
            db.setBusyTimeout(100);
            QVERIFY(db.connect());
            std::unique_ptr<Database> other = db.cloneUnconnected();
            QVERIFY(other->connect());
            other->execute(QStringLiteral("BEGIN EXCLUSIVE;"));
            app().cardState().setCurrentRowId(second);
            m_window->m_cardDisplaySelectedRowID();
            QVERIFY(waitForCardShown(m_window));
            QTRY_COMPARE(m_store->messages.size(), 1);
            other->rollback();
            db.close();
            db.setBusyTimeout(Database::DefaultBusyTimeoutMs);
            QVERIFY(db.connect());
        }
        const QString told = m_store->messages.first();
        QVERIFY2(told.contains(QStringLiteral("database is locked")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("busy")), qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("damaged")), qPrintable(told));
    }

    // A compaction due while an import has begun in the seconds after Start
    // does not begin: it fails with the reason, and the store is as the
    // import left it.
    void aCompactionDueDuringAnImportDoesNotBegin()
    {
        QVERIFY(m_window->_FileVacuum_Action());
        QPointer<winConfirmVacuum_MACOS_sheet> sheet = winConfirmVacuum_MACOS_sheet::openSheet();
        QVERIFY(sheet);
        QTest::mouseClick(sheet->PushButtonVacuum, Qt::LeftButton);
        QVERIFY(sheet->TimerStartVacuum->isArmed());
        QVERIFY(beginImport());
        sheet->TimerStartVacuum->setMode(ModeTimer::Mode::Off);
        sheet->TimerStartVacuum_Action();
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->Timer_countSeconds->isArmed(), 10000);
        QCOMPARE(app().vacuumState(), App::VacuumState::Error);
        QCOMPARE(m_store->messages,
                 QStringList{QStringLiteral("Vacuum failed: an import is running. The card store is unchanged.")});
        m_store->messages.clear();
        QVERIFY(runEnded(Run::Import));
        verifyRunComplete(Run::Import);
        QTest::mouseClick(sheet->CanvasBanner, Qt::LeftButton);
        QTRY_VERIFY(!sheet);
    }
};

QObject *makeWholeStoreCommandTest()
{
    return new WholeStoreCommandTest;
}

#include "tst_wholestore.moc"
