// The password change sheet over a real encrypted store: its layout, the
// rules on its three field pairs, every outcome of Set Password, re-keys that
// fail (a reader's lock, a full disk, a store that no key opens any more), and
// what a change means for the next login and a second connection. After each
// case the file is asked which password opens it, through the program's own
// Database and through the sqlcipher tool.
#include "CardWindowFixture.h"
#include "HeldWriteLock.h"
#include "JoinedThread.h"
#include "OpenHookVfs.h"
#include "PasswordChange.h"
#include "PasswordSheetChecks.h"
#include "QuitSignalsTaken.h"
#include "QuotaVfs.h"
#include "ReadOnlyVfs.h"
#include "SearchWait.h"
#include "SetPasswordPress.h"
#include "StoreFixture.h"
#include "StoreKeys.h"
#include "Waits.h"
#include "mainwindow/winMain.h"
#include "password/PasswordFieldPair.h"
#include "password/PasswordRekey.h"
#include "password/winPasswordChange_MACOS_sheet.h"
#include "app/Parameters.h"
#include "app/StoreConnection.h"
#include "search/ParallelSearch.h"
#include "search/SearchPane.h"
#include "start/winPasswordLogin_document.h"
#include "platform/LabelFit.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "platform/SheetBanner.h"
#include "shared/Pictures.h"
#include "shared/ResultListModel.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <memory>
#include <optional>

#include <unistd.h>

using ChangeSheet = winPasswordChange_MACOS_sheet;

namespace {

const QString OldPassword = QString::fromLatin1(StoreFixture::Password);
const QString NewPassword = QStringLiteral("Newpass-42X");
const QString SpaceMessage = QStringLiteral("There is a space before or after your password.\r\n"
                                            "Please remove any spaces before or after your password.");

// What refuses the re-key's writes.
enum class Refusal { FullDisk, ReadOnlyFile, ReadOnlyFolder };

} // namespace

Q_DECLARE_METATYPE(Refusal)

class ChangeSheetTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StoreFixture> m_store;
    qint64 m_cards = 0;
    bool m_oldQuitOnLastWindowClosed = true;

    App &app() { return *m_store->app; }
    QString storeFile() const { return m_store->app->databaseFile(); }

    // The sheet's window, as File > Change Password gives it.
    static QWidget *mainWindow() { return winMain::hasInstance() ? winMain::instance() : nullptr; }

    ChangeSheet *openSheet()
    {
        ChangeSheet *sheet = ChangeSheet::instance(mainWindow());
        sheet->showAsSheet();
        sheet->activateWindow();
        if (!QTest::qWaitForWindowActive(sheet))
            qWarning("the change sheet did not become active");
        return sheet;
    }

    static void fillIn(ChangeSheet &sheet, const QString &current, const QString &password, const QString &confirmation)
    {
        sheet.TextFieldPasswordCurrentHidden->setText(current);
        sheet.TextFieldPasswordNewHidden->setText(password);
        sheet.TextFieldPasswordConfirmHidden->setText(confirmation);
    }

    // Opens a sheet, types the three passwords and presses Set Password once
    // the rules hold; returns once the outcome is told.
    QPointer<ChangeSheet> changeWith(const QString &current, const QString &password)
    {
        QPointer<ChangeSheet> sheet = openSheet();
        fillIn(*sheet, current, password, password);
        if (!rulesChecked(*sheet) || !sheet->PushButtonSetPassword->isEnabled()) {
            qWarning("Set Password was not enabled");
            return sheet;
        }
        if (!pressSetPassword(sheet))
            qWarning("the change did not end");
        return sheet;
    }

    // Holds the change's re-key on its own thread, just before it starts,
    // until released (or the test's end): what the GUI thread does
    // meanwhile is seen while the re-key is certainly under way. A re-key
    // that runs on the GUI thread is noted, never held.
    class HeldRekey
    {
    public:
        HeldRekey()
        {
            PasswordRekey::setBeforeRekeySeam([this] {
                if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
                    onGuiThread = true;
                    return;
                }
                reached = true;
                m_released.wait_for(std::chrono::milliseconds(StateWaitMs));
            });
        }
        ~HeldRekey()
        {
            release();
            PasswordRekey::setBeforeRekeySeam({});
        }
        // From any thread, once or more.
        void release()
        {
            if (!m_done.exchange(true))
                m_release.set_value();
        }
        std::atomic<bool> reached{false};
        std::atomic<bool> onGuiThread{false};

    private:
        std::promise<void> m_release;
        std::shared_future<void> m_released = m_release.get_future().share();
        std::atomic<bool> m_done{false};
    };

    // Lets the held re-key go from a thread of its own a little after the
    // gate opens, which a test opens just before a step of the GUI thread
    // that must wait for the re-key (the program's end, a sheet's
    // destruction): a step that does not wait returns while the re-key is
    // still held; one that waits holds, whatever the pause lasts.
    struct LateRelease
    {
        explicit LateRelease(HeldRekey &held)
            : thread(
                  [this, &held] {
                      gate.wait();
                      QThread::msleep(100);
                      held.release();
                  },
                  [this] { gate.open(); })
        {
        }
        TestGate gate;
        JoinedThread thread;
    };

    // The store opens with this password and with no other of the two, both
    // for the program and for the sqlcipher tool, and shows every card.
    bool onlyThisOpens(const QString &password)
    {
        const QString other = password == OldPassword ? NewPassword : OldPassword;
        const qint64 program = cardsOpenedWith(storeFile(), password);
        const qint64 tool = cardsOpenedByTool(storeFile(), password);
        const qint64 programOther = cardsOpenedWith(storeFile(), other);
        const qint64 toolOther = cardsOpenedByTool(storeFile(), other);
        if (program == m_cards && tool == m_cards && programOther == -1 && toolOther == -1)
            return true;
        qWarning("cards seen: program %lld, tool %lld; with the other password: program %lld, tool %lld", program, tool,
                 programOther, toolOther);
        return false;
    }

    // A search on the window lists the cards that hold the word, and says nothing.
    bool searchLists(winMain *window, const QString &word, int listed)
    {
        m_store->messages.clear();
        window->cardTextFieldFind->setText(word);
        window->mFindWords();
        if (waitForSearch(*window) && window->searchResultsModel()->rowCount() == listed
            && m_store->messages.isEmpty())
            return true;
        qWarning("the search listed %d cards and said: %s", window->searchResultsModel()->rowCount(),
                 qPrintable(m_store->messages.join(QLatin1Char('|'))));
        return false;
    }

    // The running program's store: open and reading every card.
    bool programReadsEveryCard()
    {
        try {
            return app().db()->isConnected()
                && app().db()->selectValue(QStringLiteral("SELECT count(*) FROM cards;")).toLongLong() == m_cards;
        } catch (const DatabaseError &) {
            return false;
        }
    }

    // A refused press: its message, the sheet open with every field as typed
    // and Set Password still enabled, the old digest in force and the store
    // open and whole.
    void verifyRefused(ChangeSheet *sheet, const QString &message, const QString &current, const QString &password)
    {
        QCOMPARE(m_store->messages, QStringList{message});
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->TextFieldPasswordCurrentHidden->text(), current);
        QCOMPARE(sheet->TextFieldPasswordCurrentReadable->text(), QString()); // the hidden twin holds nothing
        QCOMPARE(sheet->TextFieldPasswordNewHidden->text(), password);
        QCOMPARE(sheet->TextFieldPasswordConfirmHidden->text(), password);
        QCOMPARE(sheet->p_pwnew, password);
        QVERIFY(sheet->PushButtonSetPassword->isEnabled());
        QCOMPARE(app().password().view(), passwordDigest(OldPassword).view());
        QVERIFY(programReadsEveryCard());
    }

private slots:
    void initTestCase()
    {
        m_oldQuitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(QuotaVfs::wasFull() == false);
    }

    void cleanupTestCase()
    {
        QGuiApplication::setQuitOnLastWindowClosed(m_oldQuitOnLastWindowClosed);
    }

    void init()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
        // A store larger than the journal quota of the full-disk cases.
        const QByteArray text = QByteArray("lorem ipsum dolor sit amet ").repeated(80);
        m_store->db().begin();
        for (int i = 0; i < 40; ++i)
            m_store->addCard(QStringLiteral("card%1.txt").arg(i), QStringLiteral("/home/me/card%1.txt").arg(i), text);
        m_store->db().commit();
        m_cards = m_store->db().selectValue(QStringLiteral("SELECT count(*) FROM cards;")).toLongLong();
        QCOMPARE(m_cards, 41);
    }

    void cleanup()
    {
        if (winMain::hasInstance())
            QVERIFY(waitForCardShown(winMain::instance()));
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<ChangeSheet *>(widget))
                delete widget;
        }
        closeMainWindow();
        m_store.reset();
    }

    void opensWithItsDesignedLayout()
    {
        ChangeSheet *sheet = openSheet();
        QCOMPARE(sheet->size(), QSize(511, 389));
        QCOMPARE(sheet->minimumSize(), sheet->maximumSize());
        QVERIFY(!(sheet->windowFlags()
                  & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(sheet->palette().color(QPalette::Window), QColor(0xD6, 0xD6, 0xD6));
        QCOMPARE(sheet->LabelTitle->text(), QStringLiteral("Change Password"));
        QCOMPARE(sheet->LabelTitle->geometry(), QRect(0, 0, 511, 26));

        // As the open step leaves them: every field 265 wide, each plain one on its masked twin.
        const QList<ControlPlace> places = {
            {"RectangleBackgroundTitle", {0, 0, 511, 26}, true},
            {"TextFieldPasswordCurrentHidden", {178, 101, 265, 24}, true},
            {"LabelCurrentPassword", {20, 104, 146, 20}, true},
            {"TextFieldPasswordNewHidden", {178, 136, 265, 22}, true},
            {"LabelNewPassword", {20, 138, 146, 20}, true},
            {"TextFieldPasswordConfirmHidden", {178, 170, 265, 22}, true},
            {"LabelNewPasswordConfirm", {20, 172, 146, 20}, true},
            {"PushButtonSetPassword", {121, 349, 116, 20}, true},
            {"PushButtonCancel", {249, 349, 116, 20}, true},
            {"LabelPasswordLength", {163, 209, 189, 20}, true},
            {"LabelPasswordCaseUpper", {163, 231, 189, 20}, true},
            {"LabelPasswordCaseLower", {163, 253, 189, 20}, true},
            {"LabelPasswordNumber", {163, 275, 189, 20}, true},
            {"LabelPasswordSpecialCharacter", {163, 296, 189, 20}, true},
            {"LabelPasswordConfirmNewPassword", {163, 317, 189, 20}, true},
            {"Label1", {12, 28, 487, 70}, true},
            {"TextFieldPasswordCurrentReadable", {178, 101, 265, 24}, false},
            {"CanBtnPasswordShowHideCurrent", {448, 102, 33, 22}, true},
            {"TextFieldPasswordNewReadable", {178, 136, 265, 22}, false},
            {"CanBtnPasswordShowHideNew", {448, 136, 33, 22}, true},
            {"TextFieldPasswordConfirmReadable", {178, 170, 265, 22}, false},
            {"CanBtnPasswordShowHideConfirm", {448, 170, 33, 22}, true},
        };
        verifyPlaces(*sheet, places);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(sheet->PushButtonSetPassword->text(), QStringLiteral("Set Password"));
        QCOMPARE(sheet->PushButtonCancel->text(), QStringLiteral("Cancel / Close"));
        QCOMPARE(sheet->LabelCurrentPassword->text(), QStringLiteral("Current Password"));
        QCOMPARE(sheet->Label1->text(),
                 QStringLiteral("This will take some time - please wait during this operation.\n"
                                "Ensure you have a backup of your data in case something goes wrong."));
        QVERIFY(sheet->Label1->font().bold());
        // The warning shows whole, wrapped, at the system font's size: neither
        // shrunk (it once ended "Ensure you have a ..." at 8 pixels) nor cut.
        QVERIFY(sheet->Label1->wordWrap());
        QCOMPARE(QFontInfo(sheet->Label1->font()).pixelSize(), QFontInfo(QApplication::font()).pixelSize());
        const LabelFit::Shown warning = LabelFit::fit(sheet->Label1->text(), sheet->Label1->font(),
                                                      sheet->Label1->contentsRect().size(), true);
        QVERIFY(!warning.shrunk);
        QVERIFY(!warning.elided);
        QCOMPARE(sheet->Label1->palette().color(QPalette::WindowText), PasswordRules::DesignColour);
        QCOMPARE(ruleColours(*sheet), QStringLiteral("dddddd"));
        QVERIFY(!sheet->PushButtonSetPassword->isEnabled());
        for (QLineEdit *field : {sheet->TextFieldPasswordCurrentHidden, sheet->TextFieldPasswordNewHidden,
                                 sheet->TextFieldPasswordConfirmHidden})
            QCOMPARE(field->echoMode(), QLineEdit::Password);
        for (ModeTimer *timer : {sheet->Timer_ValidatePasswords, sheet->Timer_ShowHidePasswordCurrent,
                                 sheet->Timer_ShowHidePasswordNew, sheet->Timer_ShowHidePasswordConfirm}) {
            QCOMPARE(timer->period(), 125);
            QVERIFY(!timer->isArmed());
        }
        for (PictureCanvas *eye : {sheet->CanBtnPasswordShowHideCurrent, sheet->CanBtnPasswordShowHideNew,
                                   sheet->CanBtnPasswordShowHideConfirm}) {
            QCOMPARE(eye->backdrop(), Pictures::bmpEyeClosed33x22_borderG3());
            QCOMPARE(eye->focusPolicy(), Qt::NoFocus);
        }

        // Tab order: the masked fields, Set Password, Cancel / Close, then the plain fields.
        sheet->TextFieldPasswordNewReadable->setVisible(true); // the plain fields join while shown
        sheet->PushButtonSetPassword->setEnabled(true);
        QStringList order;
        QWidget *widget = sheet->TextFieldPasswordCurrentHidden;
        do {
            if (widget->focusPolicy() & Qt::TabFocus && widget->isVisible())
                order << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget != sheet->TextFieldPasswordCurrentHidden);
        QCOMPARE(order, (QStringList{"TextFieldPasswordCurrentHidden", "TextFieldPasswordNewHidden",
                                     "TextFieldPasswordConfirmHidden", "PushButtonSetPassword", "PushButtonCancel",
                                     "TextFieldPasswordNewReadable"}));
    }

    void setPasswordPresses_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("opensWith");
        const QString invalid = QStringLiteral("Password invalid");
        QTest::newRow("wrong current password") << "Abcdef1?" << NewPassword << invalid << OldPassword;
        QTest::newRow("current with a blank before") << " " + OldPassword << NewPassword << invalid << OldPassword;
        QTest::newRow("current with a blank after") << OldPassword + " " << NewPassword << invalid << OldPassword;
        QTest::newRow("current in other letter case") << OldPassword.toUpper() << NewPassword << invalid << OldPassword;
        QTest::newRow("empty current field") << QString() << NewPassword << invalid << OldPassword;
        QTest::newRow("wrong current, new with a blank before")
            << "Abcdef1?" << " " + NewPassword << invalid << OldPassword;
        QTest::newRow("new with a space before") << OldPassword << " " + NewPassword << SpaceMessage << OldPassword;
        QTest::newRow("new with a space after") << OldPassword << NewPassword + " " << SpaceMessage << OldPassword;
        QTest::newRow("new with a tab before") << OldPassword << "\t" + NewPassword << SpaceMessage << OldPassword;
        QTest::newRow("new with a no-break space after")
            << OldPassword << NewPassword + QChar(0x00A0) << SpaceMessage << OldPassword;
        QTest::newRow("new equal to the current") << OldPassword << OldPassword << "Success" << OldPassword;
        QTest::newRow("valid change") << OldPassword << NewPassword << "Success" << NewPassword;
    }

    // No password reaches an accessibility client: not from a masked field,
    // not from a hidden plain twin, not from a plain field the eye shows.
    void accessibilityClientsReadNoPassword()
    {
        ChangeSheet *sheet = openSheet();
        const QStringList secrets{OldPassword, NewPassword, QStringLiteral("Abcd")};
        QTest::keyClicks(sheet->TextFieldPasswordCurrentHidden, OldPassword);
        QTest::keyClicks(sheet->TextFieldPasswordNewHidden, NewPassword);
        QTest::keyClicks(sheet->TextFieldPasswordConfirmHidden, NewPassword);
        QCOMPARE(accessibleLeaks(*sheet, secrets), QStringList());
        QAccessibleInterface *masked = QAccessible::queryAccessibleInterface(sheet->TextFieldPasswordNewHidden);
        QVERIFY(masked->state().passwordEdit);
        QVERIFY(!masked->textInterface());
        QCOMPARE(masked->text(QAccessible::Value), QString(NewPassword.size(), QChar(0x2022)));
        // Each eye open: the plain fields show the text, and still tell nothing.
        sheet->Timer_ShowHidePasswordCurrent_Action();
        sheet->Timer_ShowHidePasswordNew_Action();
        sheet->Timer_ShowHidePasswordConfirm_Action();
        QVERIFY(sheet->TextFieldPasswordNewReadable->isVisible());
        QCOMPARE(sheet->TextFieldPasswordNewReadable->text(), NewPassword);
        QTest::keyClicks(sheet->TextFieldPasswordNewReadable, QStringLiteral("Abcd"));
        QCOMPARE(accessibleLeaks(*sheet, secrets), QStringList());
        sheet->reject();
    }

    // After a change, no password typed in the masked fields is left in the
    // program's memory, freed blocks included: every buffer that held one
    // was overwritten (the fields' own, the properties', the current's copy).
    void noTypedPasswordIsLeftInMemory()
    {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("AddressSanitizer keeps terabytes of shadow memory, too much to scan; the plain build runs this.");
#endif
        const QString current = QStringLiteral("Kiwi-Mango7!");
        const QString next = QStringLiteral("Pear-Plum-9?");
        QCOMPARE(timesInMemory(current), 0);
        QCOMPARE(timesInMemory(next), 0);
        // The store opens with "current" first.
        QCOMPARE(changePassword(app(), OldPassword, current), PasswordRekey::Outcome::Changed);
        {
            QPointer<ChangeSheet> sheet = openSheet();
            QTest::keyClicks(sheet->TextFieldPasswordCurrentHidden, current);
            QTest::keyClicks(sheet->TextFieldPasswordNewHidden, next);
            QTest::keyClicks(sheet->TextFieldPasswordConfirmHidden, next);
            QVERIFY(rulesChecked(*sheet));
            QVERIFY(sheet->PushButtonSetPassword->isEnabled());
            QVERIFY(pressSetPassword(sheet));
            QCOMPARE(m_store->messages, QStringList{QStringLiteral("Success")});
            QTRY_VERIFY(!sheet);
        }
        QCOMPARE(timesInMemory(current), 0);
        QCOMPARE(timesInMemory(next), 0);
        QCOMPARE(changePassword(app(), next, OldPassword), PasswordRekey::Outcome::Changed);
        m_store->messages.clear();
    }

    void setPasswordPresses()
    {
        QFETCH(QString, current);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, opensWith);
        QPointer<ChangeSheet> sheet = changeWith(current, password);
        if (message == QLatin1String("Success")) {
            QCOMPARE(m_store->messages, QStringList{message});
            QVERIFY(!sheet || !sheet->isVisible());
            QTRY_VERIFY(!sheet); // closing destroys it
            QCOMPARE(app().password().view(), passwordDigest(password).view());
            QCOMPARE(app().db()->isConnected(), true);
            QVERIFY(programReadsEveryCard());
            QVERIFY(m_store->quits.isEmpty());
        } else {
            verifyRefused(sheet, message, current, password);
        }
        QVERIFY(onlyThisOpens(opensWith));
    }

    void theRulesHoldTheButton()
    {
        ChangeSheet *sheet = openSheet();
        // The new password alone: the confirmation fails.
        sheet->TextFieldPasswordNewHidden->setText(NewPassword);
        QVERIFY(rulesChecked(*sheet));
        QCOMPARE(ruleColours(*sheet), QStringLiteral("gggggr"));
        QVERIFY(!sheet->PushButtonSetPassword->isEnabled());
        // A confirmation that differs only in letter case is not the same password.
        sheet->TextFieldPasswordConfirmHidden->setText(NewPassword.toLower());
        QVERIFY(rulesChecked(*sheet));
        QCOMPARE(ruleColours(*sheet), QStringLiteral("gggggr"));
        QVERIFY(!sheet->PushButtonSetPassword->isEnabled());
        // Return presses nothing while the button is disabled.
        sheet->TextFieldPasswordConfirmHidden->setFocus();
        QTest::keyClick(sheet->TextFieldPasswordConfirmHidden, Qt::Key_Return);
        QVERIFY(sheet->isVisible());
        QVERIFY(m_store->messages.isEmpty());

        // Typing in the current pair, in either field, leaves labels and button as they are.
        for (bool enabled : {false, true}) {
            if (enabled) {
                sheet->TextFieldPasswordConfirmHidden->setText(NewPassword);
                QVERIFY(rulesChecked(*sheet));
                QCOMPARE(ruleColours(*sheet), QStringLiteral("gggggg"));
            }
            QCOMPARE(sheet->PushButtonSetPassword->isEnabled(), enabled);
            QTest::keyClicks(sheet->TextFieldPasswordCurrentHidden, QStringLiteral("ab"));
            sheet->Timer_ShowHidePasswordCurrent_Action();
            QTest::keyClicks(sheet->TextFieldPasswordCurrentReadable, QStringLiteral("c"));
            QCOMPARE(sheet->TextFieldPasswordCurrentReadable->text(), QStringLiteral("abc"));
            QCOMPARE(sheet->TextFieldPasswordCurrentHidden->text(), QString());
            QVERIFY(!sheet->Timer_ValidatePasswords->isArmed());
            QCOMPARE(sheet->PushButtonSetPassword->isEnabled(), enabled);
            QCOMPARE(ruleColours(*sheet), enabled ? QStringLiteral("gggggg") : QStringLiteral("gggggr"));
            sheet->Timer_ShowHidePasswordCurrent_Action();
            sheet->TextFieldPasswordCurrentHidden->clear();
        }
        QVERIFY(sheet->p_pwconfirm == NewPassword && sheet->p_pwnew == NewPassword);

        // A change in the new pair disables it at once.
        QTest::keyClick(sheet->TextFieldPasswordNewHidden, Qt::Key_X);
        QVERIFY(!sheet->PushButtonSetPassword->isEnabled());
    }

    void closingWipesAndTheNextSheetStartsAfresh_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel / Close") << "cancel";
        QTest::newRow("Esc in a field") << "esc-field";
        QTest::newRow("Esc on Set Password") << "esc-button";
    }

    void closingWipesAndTheNextSheetStartsAfresh()
    {
        QFETCH(QString, how);
        QPointer<ChangeSheet> sheet = openSheet();
        QCOMPARE(ChangeSheet::instance(mainWindow()), sheet.data()); // one sheet while it is open
        fillIn(*sheet, OldPassword, NewPassword, NewPassword);
        QVERIFY(rulesChecked(*sheet));
        sheet->Timer_ShowHidePasswordCurrent_Action();
        sheet->Timer_ShowHidePasswordNew_Action();
        QTest::mouseClick(sheet->CanBtnPasswordShowHideConfirm, Qt::LeftButton); // armed at the close
        if (how == QLatin1String("cancel")) {
            QTest::mouseClick(sheet->PushButtonCancel, Qt::LeftButton);
        } else if (how == QLatin1String("esc-field")) {
            QTest::keyClick(sheet->TextFieldPasswordCurrentReadable, Qt::Key_Escape);
        } else {
            sheet->PushButtonSetPassword->setFocus();
            QTest::keyClick(sheet->PushButtonSetPassword, Qt::Key_Escape);
        }
        QVERIFY(!sheet->isVisible());
        QCOMPARE(sheet->result(), int(QDialog::Rejected));
        for (QLineEdit *field : sheet->findChildren<QLineEdit *>())
            QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
        QVERIFY(sheet->p_pwnew.isEmpty() && sheet->p_pwconfirm.isEmpty());
        QVERIFY(!sheet->Timer_ShowHidePasswordConfirm->isArmed());
        QTRY_VERIFY(!sheet);
        QVERIFY(m_store->messages.isEmpty());
        QCOMPARE(app().password().view(), passwordDigest(OldPassword).view());

        ChangeSheet *next = openSheet();
        for (QLineEdit *field : next->findChildren<QLineEdit *>())
            QVERIFY(field->text().isEmpty());
        for (PasswordFieldPair *pair :
             {next->currentPasswordPair(), next->newPasswordPair(), next->confirmPasswordPair()}) {
            QVERIFY(!pair->isPlainShown());
            QVERIFY(pair->masked()->isVisible());
        }
        QCOMPARE(ruleColours(*next), QStringLiteral("dddddd"));
        QVERIFY(!next->PushButtonSetPassword->isEnabled());
        QVERIFY(onlyThisOpens(OldPassword));
    }

    void returnInAFieldSetsThePassword()
    {
        QPointer<ChangeSheet> sheet = openSheet();
        fillIn(*sheet, OldPassword, NewPassword, NewPassword);
        QVERIFY(rulesChecked(*sheet));
        sheet->TextFieldPasswordConfirmHidden->setFocus();
        QTest::keyClick(sheet->TextFieldPasswordConfirmHidden, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(changeTold(sheet));
        QCOMPARE(m_store->messages, QStringList{QStringLiteral("Success")});
        QVERIFY(onlyThisOpens(NewPassword));
    }

    void aReaderKeepsTheOldKeyUntilItHasGone()
    {
        // The reader holds its lock for as long as its statement is open.
        app().db()->setBusyTimeout(100);
        app().db()->close();
        QVERIFY(app().db()->connect());
        auto reader = app().db()->cloneUnconnected();
        QVERIFY(reader->connect());
        Query reading = reader->select(QStringLiteral("SELECT cardDataText FROM cards;"));
        QVERIFY(reading.next());
        const QByteArray before = fileBytesOf(storeFile());

        QPointer<ChangeSheet> sheet = changeWith(OldPassword, NewPassword);
        verifyRefused(sheet,
                      QStringLiteral("Operation failed: another program is using the card store. The old password "
                                     "still opens the card store."),
                      OldPassword, NewPassword);
        QCOMPARE(fileBytesOf(storeFile()), before);
        QCOMPARE(app().db()->databaseFile(), storeFile());

        reading = Query();
        reader.reset();
        QVERIFY(onlyThisOpens(OldPassword));
        m_store->messages.clear();
        QVERIFY(pressSetPassword(sheet));
        QCOMPARE(m_store->messages, QStringList{QStringLiteral("Success")});
        QTRY_VERIFY(!sheet);
        QCOMPARE(app().password().view(), passwordDigest(NewPassword).view());
        QVERIFY(programReadsEveryCard());
        QVERIFY(onlyThisOpens(NewPassword));
    }

    void aStoreThatRefusesWritesKeepsTheOldKey_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("cause");
        QTest::newRow("a full disk") << Refusal::FullDisk
                                     << QStringLiteral("the new key could not be written to the card store; the disk "
                                                       "may be full.");
        QTest::newRow("a read-only store") << Refusal::ReadOnlyFile << QStringLiteral("the card store is read-only.");
        QTest::newRow("a read-only folder") << Refusal::ReadOnlyFolder
                                            << QStringLiteral("the card store's folder is read-only.");
    }

    // The re-key's connection is made afresh on a disk that refuses its
    // writes: nothing changes, and the message says why.
    void aStoreThatRefusesWritesKeepsTheOldKey()
    {
        QFETCH(Refusal, refusal);
        QFETCH(QString, cause);
        const QByteArray before = fileBytesOf(storeFile());
        QVERIFY(before.size() > 100 * 1024);
        QPointer<ChangeSheet> sheet = openSheet();
        {
            // The journal may not grow past 40 KB; or the store, or its
            // folder, is read-only.
            std::optional<QuotaVfs> fullDisk;
            std::optional<ReadOnlyVfs> readOnly;
            if (refusal == Refusal::FullDisk)
                fullDisk.emplace(40 * 1024);
            else
                readOnly.emplace(storeFile(), refusal == Refusal::ReadOnlyFile ? ReadOnlyVfs::Part::File
                                                                              : ReadOnlyVfs::Part::Folder);
            app().db()->close();
            fillIn(*sheet, OldPassword, NewPassword, NewPassword);
            QVERIFY(rulesChecked(*sheet));
            QVERIFY(pressSetPassword(sheet));
            QVERIFY(refusal != Refusal::FullDisk || QuotaVfs::wasFull());
            const QString told = QStringLiteral("Operation failed: %1 The old password still opens the card store.");
            verifyRefused(sheet, told.arg(cause), OldPassword, NewPassword);
        }
        QCOMPARE(fileBytesOf(storeFile()), before);
        QVERIFY(!QFile::exists(storeFile() + QStringLiteral("-journal")));
        QVERIFY(onlyThisOpens(OldPassword));
    }

    void aStoreThatNoKeyOpensEndsTheProgram()
    {
        const QByteArray before = fileBytesOf(storeFile());
        QPointer<ChangeSheet> sheet = openSheet();
        {
            // The re-key meets a full disk, and then the store cannot be opened at all.
            QuotaVfs fullDisk(40 * 1024, true);
            app().db()->close();
            fillIn(*sheet, OldPassword, NewPassword, NewPassword);
            QVERIFY(rulesChecked(*sheet));
            QVERIFY(pressSetPassword(sheet));
        }
        QCOMPARE(m_store->messages, QStringList{QStringLiteral("Database not availble.")});
        QCOMPARE(m_store->quits, QList<int>{App::ExitFailed});
        QVERIFY(!app().db()->isConnected());
        QCOMPARE(app().password().view(), passwordDigest(OldPassword).view());
        QTRY_VERIFY(!sheet);
        QCOMPARE(fileBytesOf(storeFile()), before);
        QVERIFY(onlyThisOpens(OldPassword));
    }

    // Another program holds the store's whole lock across the press: the
    // store is busy, not lost. The program goes on under the old password
    // with nothing changed, and once the lock has gone a search on the
    // window works and the change succeeds.
    void anotherProgramsWholeLockIsBusyNotLost()
    {
        winMain *window = openFreshMainWindow(*m_store);
        QVERIFY(window && waitForSearch(*window));
        const QByteArray before = fileBytesOf(storeFile());
        QPointer<ChangeSheet> sheet;
        {
            HeldWriteLock held(*app().db(), HeldWriteLock::Lock::Whole);
            QVERIFY(held.held);
            sheet = changeWith(OldPassword, NewPassword);
            QCOMPARE(m_store->messages,
                     QStringList{QStringLiteral("Operation failed: another program is using the card store. The old "
                                                "password still opens the card store.")});
            QVERIFY(m_store->quits.isEmpty());
            QVERIFY(sheet && sheet->isVisible());
            QCOMPARE(app().password().view(), passwordDigest(OldPassword).view());
        }
        QCOMPARE(fileBytesOf(storeFile()), before);
        QVERIFY(onlyThisOpens(OldPassword));
        QVERIFY(searchLists(window, QStringLiteral("lorem"), int(m_cards) - 1));

        m_store->messages.clear();
        QVERIFY(pressSetPassword(sheet));
        QCOMPARE(m_store->messages, QStringList{QStringLiteral("Success")});
        QTRY_VERIFY(!sheet);
        QVERIFY(onlyThisOpens(NewPassword));
    }

    // Another program takes the store's whole lock as the re-key's reopen
    // opens the file. The password in force is the one the file has: the
    // new one when the re-key wrote it, the old one when the disk was full.
    // The program goes on, not connected; its next command says the store
    // is busy, and once the lock has gone the window, the compaction's key
    // and the file all go with that password.
    void aLockTakenBeforeTheReopenIsBusyNotLost_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("re-keyed") << false;
        QTest::newRow("disk full") << true;
    }

    void aLockTakenBeforeTheReopenIsBusyNotLost()
    {
        QFETCH(bool, diskFull);
        const QString inForce = diskFull ? OldPassword : NewPassword;
        winMain *window = openFreshMainWindow(*m_store);
        QVERIFY(window && waitForSearch(*window));
        std::unique_ptr<Database> holder;
        QPointer<ChangeSheet> sheet = openSheet();
        {
            // The journal may not grow past 40 KB; the program's connection
            // is made afresh over it, waiting 100 ms for a lock.
            std::unique_ptr<QuotaVfs> fullDisk = diskFull ? std::make_unique<QuotaVfs>(40 * 1024) : nullptr;
            app().db()->setBusyTimeout(100);
            app().db()->close();
            QVERIFY(app().db()->connect());
            OpenHookVfs atReopen([&] {
                holder = std::make_unique<Database>();
                holder->setDatabaseFile(storeFile());
                holder->setEncryptionKey(storeKeyOf(inForce));
                if (holder->connect())
                    holder->execute(QStringLiteral("BEGIN EXCLUSIVE;"));
            });
            fillIn(*sheet, OldPassword, NewPassword, NewPassword);
            QVERIFY(rulesChecked(*sheet));
            QVERIFY(pressSetPassword(sheet));
            QVERIFY(OpenHookVfs::called());
            QVERIFY(!diskFull || QuotaVfs::wasFull());
        }
        QVERIFY(holder && holder->isConnected());
        QCOMPARE(m_store->messages,
                 QStringList{diskFull ? QStringLiteral("Operation failed: another program is using the card store. "
                                                       "The old password still opens the card store.")
                                      : QStringLiteral("Success")});
        QVERIFY(m_store->quits.isEmpty());
        if (diskFull)
            QVERIFY(sheet && sheet->isVisible());
        else
            QTRY_VERIFY(!sheet);
        QCOMPARE(app().password().view(), passwordDigest(inForce).view());
        QVERIFY(!app().db()->isConnected());

        // A card shown while the lock holds is told as busy.
        m_store->messages.clear();
        app().cardState().setCurrentRowId(2);
        window->m_cardDisplaySelectedRowID();
        QVERIFY(waitForCardShown(window));
        QTRY_VERIFY(!m_store->messages.isEmpty());
        for (const QString &told : std::as_const(m_store->messages)) {
            QVERIFY2(told.contains(QStringLiteral("busy")), qPrintable(told));
            QVERIFY2(!told.contains(QStringLiteral("damaged")), qPrintable(told));
        }

        holder->rollback();
        holder.reset();
        QVERIFY(searchLists(window, QStringLiteral("lorem"), int(m_cards) - 1));
        QVERIFY(app().db()->isConnected());
        Database second; // as the compaction makes its connection
        second.setDatabaseFile(app().databaseFile());
        second.setEncryptionKey(app().databaseKey());
        QVERIFY(second.connect());
        second.close();
        QVERIFY(onlyThisOpens(inForce));
    }

    // Set Password hands the re-key to a thread of its own and returns: the
    // sheet says the change is under way, its controls are disabled and
    // nothing closes it; the GUI thread handles events meanwhile, and the
    // program's other users of the store are told it is busy. Once the
    // re-key has ended, the outcome is told as before.
    void theWindowAnswersWhileTheStoreIsRekeyed()
    {
        QPointer<ChangeSheet> sheet = openSheet();
        fillIn(*sheet, OldPassword, NewPassword, NewPassword);
        QVERIFY(rulesChecked(*sheet));
        QVERIFY(!sheet->LabelChanging->isVisible());
        QVERIFY(!sheet->ProgressBarChanging->isVisible());
        {
            HeldRekey held;
            QTest::mouseClick(sheet->PushButtonSetPassword, Qt::LeftButton);
            QVERIFY(!held.onGuiThread);
            QVERIFY(sheet->changeUnderway());
            // An event posted now is handled while the re-key waits to start.
            bool handled = false;
            QTimer::singleShot(0, sheet, [&] { handled = held.reached || sheet->changeUnderway(); });
            QTRY_VERIFY(handled);
            QTRY_VERIFY(held.reached);
            QVERIFY(sheet->LabelChanging->isVisible());
            QCOMPARE(sheet->LabelChanging->text(), ChangeSheet::changingText());
            QVERIFY(sheet->ProgressBarChanging->isVisible());
            // A screen reader hears the line: the bar that it names takes the focus.
            QCOMPARE(QApplication::focusWidget(), sheet->ProgressBarChanging);
            QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(sheet->ProgressBarChanging);
            QVERIFY(bar);
            QCOMPARE(bar->role(), QAccessible::ProgressBar);
            QCOMPARE(bar->text(QAccessible::Name), ChangeSheet::changingText());
            for (QWidget *control : std::initializer_list<QWidget *>{
                     sheet->PushButtonSetPassword, sheet->PushButtonCancel, sheet->TextFieldPasswordCurrentHidden,
                     sheet->TextFieldPasswordNewHidden, sheet->TextFieldPasswordConfirmHidden,
                     sheet->CanBtnPasswordShowHideCurrent})
                QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
            // Neither Esc, nor a close, nor Return closes it or starts another.
            QTest::keyClick(sheet, Qt::Key_Escape);
            sheet->reject();
            QTest::keyClick(sheet, Qt::Key_Return);
            QVERIFY(sheet && sheet->isVisible() && sheet->changeUnderway());
            // The store's object holds neither the store nor a key meanwhile.
            QVERIFY(!app().db()->isConnected());
            QVERIFY(!app().db()->hasEncryptionKey());
            try {
                StoreConnection::connected();
                QFAIL("the store was given out during the re-key");
            } catch (const DatabaseError &error) {
                QCOMPARE(error.kind(), DatabaseErrorKind::Busy);
            }
            QVERIFY(m_store->messages.isEmpty());
            held.release();
            QVERIFY(changeTold(sheet));
        }
        QCOMPARE(m_store->messages, QStringList{QStringLiteral("Success")});
        QTRY_VERIFY(!sheet);
        QCOMPARE(app().password().view(), passwordDigest(NewPassword).view());
        QVERIFY(programReadsEveryCard());
        QCOMPARE(Database::keyHolders(), 1);
        QVERIFY(onlyThisOpens(NewPassword));
    }

    // A quit during the change waits for it: the window's close and a
    // signal leave the window answering until the re-key has ended, then
    // store its size and end the program with no box; the program's end
    // (App::ending, as a lost display gives it) returns once the re-key has
    // ended. Exactly the new password then opens the whole store.
    void aQuitDuringTheChangeWaitsForIt_data()
    {
        QTest::addColumn<int>("how"); // a signal; 0: the window's close; -1: the program's end
        QTest::newRow("the window closed") << 0;
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("the program's end") << -1;
    }

    void aQuitDuringTheChangeWaitsForIt()
    {
        QFETCH(int, how);
        winMain *window = openFreshMainWindow(*m_store);
        QVERIFY(window && waitForSearch(*window));
        window->resizeContent(window->contentWidth() + 37, window->contentHeight() + 23);
        const QuitSignalsTaken taken(app());
        bool closeAsked = false;
        struct CloseSeen : QObject
        {
            bool *seen;
            explicit CloseSeen(bool *s) : seen(s) {}
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Close)
                    *seen = true;
                return false;
            }
        } closeSeen(&closeAsked);
        window->installEventFilter(&closeSeen);

        QPointer<ChangeSheet> sheet = ChangeSheet::instance(window);
        sheet->showAsSheet();
        fillIn(*sheet, OldPassword, NewPassword, NewPassword);
        QVERIFY(rulesChecked(*sheet));
        {
            HeldRekey held;
            QTest::mouseClick(sheet->PushButtonSetPassword, Qt::LeftButton);
            QVERIFY(!held.onGuiThread);
            QTRY_VERIFY(held.reached);
            // A drop of files is refused meanwhile, as during a compaction.
            QCOMPARE(window->wholeStoreCommandUnderway(), QStringLiteral("the password is being changed"));
            if (how >= 0) {
                if (how > 0)
                    ::kill(::getpid(), how);
                else
                    window->close();
                QTRY_VERIFY(closeAsked);
                // Asked, and not yet done: the window stays and answers.
                QVERIFY(window->isVisible());
                QVERIFY(m_store->quits.isEmpty());
                QVERIFY(sheet && sheet->changeUnderway());
                held.release();
                QTRY_VERIFY_WITH_TIMEOUT(!m_store->quits.isEmpty(), StateWaitMs);
                QCOMPARE(m_store->quits, QList<int>{0});
                QVERIFY(!window->isVisible());
                QVERIFY(m_store->messages.isEmpty());
                const Parameters settings(*app().db());
                QCOMPARE(settings.integer(QStringLiteral("winWidth")), std::optional<int>(window->contentWidth()));
                QCOMPARE(settings.integer(QStringLiteral("winHeight")), std::optional<int>(window->contentHeight()));
            } else {
                LateRelease late(held);
                late.gate.open();
                app().end();
                // The re-key and its reopen are done, whatever the GUI
                // thread does next.
                QVERIFY(sheet && sheet->changeUnderway());
                QVERIFY(onlyThisOpens(NewPassword));
                QVERIFY(changeTold(sheet));
            }
        }
        window->removeEventFilter(&closeSeen);
        QCOMPARE(app().password().view(), passwordDigest(NewPassword).view());
        QVERIFY(onlyThisOpens(NewPassword));
    }

    void workUnderwayWhenTheChangeBeginsWaitsForIt_data()
    {
        QTest::addColumn<bool>("search");
        QTest::addColumn<bool>("display");
        QTest::newRow("a search") << true << false;
        QTest::newRow("a card's display") << false << true;
        QTest::newRow("a search and a card's display") << true << true;
    }

    // A search under way and a card's display asked for as Set Password is
    // pressed wait for the change to end, then run as they would have: the
    // list holds the cards found, the card shows, and nothing but the
    // outcome is told. The search's workers close as the change begins: no
    // connection keeps the old key.
    void workUnderwayWhenTheChangeBeginsWaitsForIt()
    {
        QFETCH(bool, search);
        QFETCH(bool, display);
        winMain *window = openFreshMainWindow(*m_store);
        QVERIFY(window);
        const int found = int(m_cards) - 1;
        QVERIFY(searchLists(window, QStringLiteral("lorem"), found));
        QVERIFY(waitForCardShown(window));
        QVERIFY(ParallelSearch::workerState().open > 0);
        const qint64 asked = window->searchResultsModel()->rowId(7);
        const qint64 first = window->searchResultsModel()->rowId(0);
        QVERIFY(asked != first);
        QPointer<ChangeSheet> sheet = openSheet();
        fillIn(*sheet, OldPassword, NewPassword, NewPassword);
        QVERIFY(rulesChecked(*sheet));
        m_store->messages.clear();
        {
            HeldRekey held;
            if (search)
                window->mFindWords();
            if (display) {
                app().cardState().setCurrentRowId(asked);
                window->m_cardDisplaySelectedRowID();
            }
            QTest::mouseClick(sheet->PushButtonSetPassword, Qt::LeftButton);
            QTRY_VERIFY(held.reached);
            QVERIFY(!search || window->searchPane()->searching());
            QVERIFY(!display || window->Thread_CardDisplayRequestedID->isRunning());
            const ParallelSearch::WorkerState workers = ParallelSearch::workerState();
            QCOMPARE(workers.open, 0);
            QCOMPARE(workers.holdingKey, 0);
            QVERIFY(m_store->messages.isEmpty());
            held.release();
            QVERIFY(changeTold(sheet));
        }
        QVERIFY(waitForSearch(*window));
        QVERIFY(waitForCardShown(window));
        QCOMPARE(m_store->messages, QStringList{QStringLiteral("Success")});
        QCOMPARE(window->searchResultsModel()->rowCount(), found);
        // The search's end shows its first card, after the card asked for.
        const qint64 shown = search ? first : asked;
        QCOMPARE(app().cardState().shownRowId(), shown);
        QCOMPARE(window->LabelFilenameData->text(),
                 m_store->db().selectValue(QStringLiteral("SELECT p_fileName FROM cards WHERE rowID = ?;"), {shown}));
        QCOMPARE(window->visibleCardTextArea()->toPlainText(),
                 m_store->db().selectValue(QStringLiteral("SELECT cardDataText FROM cards WHERE rowID = ?;"),
                                           {shown}));
        QVERIFY(onlyThisOpens(NewPassword));
    }

    void aSheetDestroyedDuringTheChangeGivesTheStoreBack_data()
    {
        QTest::addColumn<bool>("taken"); // the re-key's thread had taken the store
        QTest::newRow("before its thread took the re-key") << false;
        QTest::newRow("during the re-key") << true;
    }

    // A sheet destroyed once Set Password was pressed (its window gone)
    // gives the store back: with the old key when its thread had not yet
    // taken the re-key, or, once it had, when the re-key has ended, with
    // the key the file then has.
    void aSheetDestroyedDuringTheChangeGivesTheStoreBack()
    {
        QFETCH(bool, taken);
        const QString inForce = taken ? NewPassword : OldPassword;
        QPointer<ChangeSheet> sheet = openSheet();
        fillIn(*sheet, OldPassword, NewPassword, NewPassword);
        QVERIFY(rulesChecked(*sheet));
        {
            HeldRekey held;
            LateRelease late(held);
            QTest::mouseClick(sheet->PushButtonSetPassword, Qt::LeftButton);
            QVERIFY(sheet->changeUnderway());
            QVERIFY(app().rekeyUnderway());
            if (taken)
                QTRY_VERIFY(held.reached);
            late.gate.open();
            delete sheet;
            QCOMPARE(held.reached.load(), taken);
            QVERIFY(!held.onGuiThread);
        }
        QVERIFY(!app().rekeyUnderway());
        QCOMPARE(app().password().view(), passwordDigest(inForce).view());
        QVERIFY(programReadsEveryCard());
        QCOMPARE(Database::keyHolders(), 1);
        QVERIFY(m_store->messages.isEmpty());
        QVERIFY(onlyThisOpens(inForce));
    }

    // The digest in force is held once, as the key of the store's object:
    // App keeps no copy, so a new object leaves it with none.
    void theDigestIsHeldOnceByTheStore()
    {
        QCOMPARE(changePassword(app(), OldPassword, NewPassword), PasswordRekey::Outcome::Changed);
        QCOMPARE(Database::keyHolders(), 1);
        QVERIFY(app().db()->encryptionKey() == storeKeyOf(NewPassword));
        QCOMPARE(app().password().view(), passwordDigest(NewPassword).view());
        QVERIFY(app().databaseKey() == storeKeyOf(NewPassword));
        app().setDb(std::make_unique<Database>());
        QCOMPARE(Database::keyHolders(), 0);
        QVERIFY(app().password().isEmpty());
        QVERIFY(app().databaseKey().isEmpty());
    }

    void afterAChangeOnlyTheNewPasswordOpens()
    {
        winMain *window = openFreshMainWindow(*m_store);
        QVERIFY(window);
        window->FilePassword()->trigger();
        QPointer<ChangeSheet> sheet = ChangeSheet::instance(mainWindow());
        QTRY_VERIFY(sheet->isVisible());
        QCOMPARE(sheet->parentWidget(), window);
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        window->FilePassword()->trigger(); // the open sheet again, not a second one
        QCOMPARE(window->findChildren<ChangeSheet *>().size(), 1);
        QCOMPARE(ChangeSheet::instance(mainWindow()), sheet.data());
        fillIn(*sheet, OldPassword, NewPassword, NewPassword);
        QVERIFY(rulesChecked(*sheet));
        QVERIFY(pressSetPassword(sheet));
        QCOMPARE(m_store->messages, QStringList{QStringLiteral("Success")});
        QTRY_VERIFY(!sheet);
        QVERIFY(waitForCardShown(window));
        QCOMPARE(window->searchResultsModel()->rowCount(), int(m_cards));

        // A second connection built as the compaction builds it.
        Database second;
        second.setDatabaseFile(app().databaseFile());
        second.setEncryptionKey(app().databaseKey());
        QVERIFY(second.connect());
        QCOMPARE(second.selectValue(QStringLiteral("SELECT count(*) FROM cards;")).toLongLong(), m_cards);
        second.close();

        // The next start: the old password is a failed attempt, the new one opens the main window.
        closeMainWindow();
        app().db()->close();
        app().setPassword({});
        m_store->messages.clear();
        QPointer<winPasswordLogin_document> login = new winPasswordLogin_document;
        login->show();
        login->Timer_open->setPeriod(10);
        auto attempt = [&](const QString &entry) {
            QTest::keyClicks(login->TextFieldPassword, entry);
            QTest::keyClick(login->TextFieldPassword, Qt::Key_Return);
            return QTest::qWaitFor([&] { return !login || !login->Timer_open->isArmed(); }, 10000);
        };
        QVERIFY(attempt(OldPassword));
        QCOMPARE(login->p_openAttempts, 1);
        QCOMPARE(m_store->messages, QStringList{QStringLiteral("Attempt 1 of 3")});
        QVERIFY(!winMain::hasInstance() || !winMain::instance()->isVisible());
        QVERIFY(attempt(NewPassword));
        QTRY_VERIFY(!login || !login->isVisible());
        QVERIFY(winMain::hasInstance() && winMain::instance()->isVisible());
        QVERIFY(waitForCardShown(winMain::instance()));
        QCOMPARE(winMain::instance()->searchResultsModel()->rowCount(), int(m_cards));
        QVERIFY(m_store->quits.isEmpty());
        delete login;
        QVERIFY(onlyThisOpens(NewPassword));
    }
};

QObject *makeChangeSheetTest()
{
    return new ChangeSheetTest;
}

#include "tst_changesheet.moc"
