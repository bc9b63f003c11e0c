// The sheet that sets the first password: its layout, the live rule check,
// the masked and plain field pairs, and how it ends.
#include "PasswordSheetChecks.h"
#include "app/App.h"
#include "password/PasswordFieldPair.h"
#include "password/winPasswordCreate_MACOS_sheet.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "platform/SheetBanner.h"
#include "shared/PasswordDigest.h"
#include "shared/Pictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using CreateSheet = winPasswordCreate_MACOS_sheet;

namespace {

// Meets every rule the sheet checks: eight characters, with upper and lower case, a digit and a
// special character. The seven-character data row shows that eight is the shortest length that
// passes.
const QString Good = QStringLiteral("Abcdef1!");

// Tells the four eye looks apart by comparing pixmap pointers rather than pixels. This only works
// because initTestCase checks the four pictures are non-null and distinct. Any other backdrop, or
// none at all, reads as "other".
QString look(const PictureCanvas *eye)
{
    const QPixmap *shown = eye->backdrop();
    if (shown == Pictures::bmpEyeClosed33x22_borderG3())
        return QStringLiteral("closedG3");
    if (shown == Pictures::bmpEyeClosed33x22_borderBlack())
        return QStringLiteral("closedBlack");
    if (shown == Pictures::bmpEyeOpen33x22_boarderG3())
        return QStringLiteral("openG3");
    if (shown == Pictures::bmpEyeOpen33x22_boarderBlack())
        return QStringLiteral("openBlack");
    return QStringLiteral("other");
}

// Sends the enter event straight to the widget, so the hover look changes without moving the real
// pointer. The point (5, 5) is simply one that lies inside the 33 by 22 eye.
void enter(QWidget *widget)
{
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(widget, &event);
}

// The counterpart of enter: a bare Leave event, which needs no position.
void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

// Each test opens its own sheet against one shared App. init resets the App's password and
// database and routes every message dialog into m_messages, so a test can assert both what was
// shown and that nothing was.
class CreateSheetTest : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase; the tests read back the password and database the sheet leaves
    // in it.
    std::unique_ptr<App> m_app;
    // Texts of the messages shown through Dialogs during one test row, cleared in init.
    QStringList m_messages;
    // Holds one store file per data row of the digest test, removed when the test object goes.
    QTemporaryDir m_dir;

    // Key clicks and focus checks need an active window, so this waits for activation. A sheet
    // that never becomes active only logs a warning and the test goes on.
    std::unique_ptr<CreateSheet> openSheet()
    {
        auto sheet = std::make_unique<CreateSheet>();
        sheet->show();
        sheet->activateWindow();
        if (!QTest::qWaitForWindowActive(sheet.get()))
            qWarning("the sheet did not become active");
        return sheet;
    }

    // Sets both masked fields by code instead of typing. The rule-check rows show this still
    // counts as an entry while the masked fields are the ones shown.
    static void fillIn(CreateSheet &sheet, const QString &password, const QString &confirmation)
    {
        sheet.TextFieldPasswordNewHidden->setText(password);
        sheet.TextFieldPasswordConfirmHidden->setText(confirmation);
    }

private slots:
    void initTestCase()
    {
        m_app = std::make_unique<App>();
        // The looks of the eye buttons are told apart by picture identity.
        const QList<const QPixmap *> eyes = {
            Pictures::bmpEyeClosed33x22_borderG3(), Pictures::bmpEyeClosed33x22_borderBlack(),
            Pictures::bmpEyeOpen33x22_boarderG3(), Pictures::bmpEyeOpen33x22_boarderBlack()};
        for (const QPixmap *eye : eyes)
            QVERIFY(eye);
        // Four distinct pointers: if two getters returned the same pixmap, look could report the
        // wrong state.
        QCOMPARE(QSet<const QPixmap *>(eyes.begin(), eyes.end()).size(), 4);
    }

    void init()
    {
        m_messages.clear();
        // Only the first of the answerer's three members is given; it records each message text
        // instead of showing a dialog.
        Dialogs::setAnswerer({[this](const QString &text) { m_messages << text; }, {}, {}});
        // An empty password and a fresh, unconnected Database for every row, so a key set by one
        // row cannot carry into the next.
        m_app->setPassword({});
        m_app->setDb(std::make_unique<Database>());
    }

    void cleanup()
    {
        // Removes the answerer installed in init after each row.
        Dialogs::clearAnswerer();
    }

    void opensWithItsDesignedLayout()
    {
        auto sheet = openSheet();
        // Equal minimum and maximum sizes fix the sheet at 515 by 289.
        QCOMPARE(sheet->size(), QSize(515, 289));
        QCOMPARE(sheet->minimumSize(), sheet->maximumSize());
        QCOMPARE(sheet->LabelTitle->text(), QStringLiteral("Create a Password"));
        // The title is a child of the title rectangle, so its geometry, checked below, is relative
        // to that rectangle rather than the sheet.
        QCOMPARE(sheet->LabelTitle->parentWidget(), sheet->RectangleBackgroundTitle);

        // Fields as the open step leaves them: 265 wide, each plain field 3 left of its masked one.
        const QList<ControlPlace> places = {
            {"RectangleBackgroundTitle", {0, 0, 515, 26}, true},
            {"TextFieldPasswordNewHidden", {178, 38, 265, 22}, true},
            {"LabelNewPassword", {20, 40, 146, 20}, true},
            {"TextFieldPasswordConfirmHidden", {178, 72, 265, 22}, true},
            {"LabelNewPasswordConfirm", {20, 74, 146, 20}, true},
            {"PushButtonSetPassword", {154, 251, 116, 20}, true},
            {"LabelPasswordLength", {163, 111, 189, 20}, true},
            {"LabelPasswordCaseUpper", {163, 133, 189, 20}, true},
            {"LabelPasswordCaseLower", {163, 155, 189, 20}, true},
            {"LabelPasswordNumber", {163, 177, 189, 20}, true},
            {"LabelPasswordSpecialCharacter", {163, 198, 189, 20}, true},
            {"LabelPasswordConfirmNewPassword", {163, 219, 189, 20}, true},
            {"TextFieldPasswordNewReadable", {175, 38, 265, 22}, false},
            {"TextFieldPasswordConfirmReadable", {175, 72, 265, 22}, false},
            {"CanBtnPasswordShowHideNew", {455, 38, 33, 22}, true},
            {"CanBtnPasswordShowHideConfirm", {455, 72, 33, 22}, true},
            {"PushButtonCancel", {282, 251, 80, 20}, true},
        };
        // The third value of each entry is false only for the two plain fields, which later tests
        // show start hidden.
        verifyPlaces(*sheet, places);
        // verifyPlaces is a helper, so a failed comparison inside it returns only from the helper;
        // checking currentTestFailed stops this test too, instead of piling more failures onto one
        // wrong layout.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(sheet->LabelTitle->geometry(), QRect(0, 0, 515, 26));

        QCOMPARE(sheet->TextFieldPasswordNewHidden->echoMode(), QLineEdit::Password);
        QCOMPARE(sheet->TextFieldPasswordNewReadable->echoMode(), QLineEdit::Normal);
        QCOMPARE(sheet->TextFieldPasswordConfirmHidden->echoMode(), QLineEdit::Password);
        // Far above QLineEdit's default limit of 32767, so the field does not cut a long password
        // short.
        QVERIFY(sheet->TextFieldPasswordNewHidden->maxLength() > 1000000);
        // One letter per rule label, Length first and the confirmation last; every label starts at
        // 'd', the colour it has before any check.
        QCOMPARE(ruleColours(*sheet), QStringLiteral("dddddd"));
        QVERIFY(sheet->LabelPasswordNumber->font().bold());
        QCOMPARE(sheet->LabelPasswordSpecialCharacter->text(), QStringLiteral("Special Character"));
        QVERIFY(!sheet->PushButtonSetPassword->isEnabled());
        QVERIFY(sheet->PushButtonCancel->isEnabled());
        // All three timers share a 125 ms delay, and none is armed until an edit or a press arms
        // it.
        for (ModeTimer *timer : {sheet->Timer_ValidatePasswords, sheet->Timer_ShowHidePasswordNew,
                                 sheet->Timer_ShowHidePasswordConfirm}) {
            QCOMPARE(timer->period(), 125);
            QVERIFY(!timer->isArmed());
        }
        // Both eyes start closed with the G3 border, the look the hover rows give with the pointer
        // away, and neither takes keyboard focus.
        for (PictureCanvas *eye : {sheet->CanBtnPasswordShowHideNew, sheet->CanBtnPasswordShowHideConfirm}) {
            QCOMPARE(look(eye), QStringLiteral("closedG3"));
            QCOMPARE(eye->focusPolicy(), Qt::NoFocus);
        }
        QVERIFY(sheet->p_pwnew.isEmpty() && sheet->p_pwconfirm.isEmpty());
    }

    void theCheckColoursTheRuleLabels_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("colours");
        QTest::addColumn<bool>("enabled");
        // An empty password with a good confirmation fails all six rules, the confirmation
        // included, since the two differ.
        QTest::newRow("confirmation only") << QString() << Good << "rrrrrr" << false;
        // Seven characters fail Length alone, and Set Password stays disabled.
        QTest::newRow("seven characters") << QStringLiteral("Abcde1!") << QStringLiteral("Abcde1!") << "rggggd" << false;
        QTest::newRow("all rules") << Good << Good << "gggggg" << true;
        // Case matters in the confirmation: only its label turns red.
        QTest::newRow("confirmation differs in case") << Good << QStringLiteral("ABCDEF1!") << "gggggr" << false;
        // The two é are not counted as lower case, yet the special-character rule passes, so Lower
        // alone fails.
        QTest::newRow("accented lower case only") << QStringLiteral("ABCD\u00e9\u00e912") << QStringLiteral("ABCD\u00e9\u00e912")
                                                  << "ggrggg" << false;
    }

    void theCheckColoursTheRuleLabels()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, colours);
        QFETCH(bool, enabled);
        auto sheet = openSheet();
        fillIn(*sheet, password, confirmation);
        QCOMPARE(ruleColours(*sheet), QStringLiteral("dddddd")); // not before the delay
        // The colours are read only after the delayed check has run.
        QVERIFY(rulesChecked(*sheet));
        QCOMPARE(ruleColours(*sheet), colours);
        QCOMPARE(sheet->PushButtonSetPassword->isEnabled(), enabled);
        // p_pwnew and p_pwconfirm follow the texts given to the masked fields.
        QCOMPARE(sheet->p_pwnew, password);
        QCOMPARE(sheet->p_pwconfirm, confirmation);
    }

    void everyChangeDisablesAtOnceAndOneCheckFollowsABurst()
    {
        auto sheet = openSheet();
        // Counts runs of the validation timer, to show that a burst of keystrokes yields one
        // check.
        QSignalSpy checks(sheet->Timer_ValidatePasswords, &ModeTimer::action);
        QTest::keyClicks(sheet->TextFieldPasswordNewHidden, Good);
        QTest::keyClicks(sheet->TextFieldPasswordConfirmHidden, Good);
        QVERIFY(rulesChecked(*sheet));
        // Sixteen key clicks across two fields give one check: each key pushes the 125 ms check
        // back rather than adding another.
        QCOMPARE(checks.size(), 1);
        QVERIFY(sheet->PushButtonSetPassword->isEnabled());

        // One extra character disables Set Password at once, before the delayed check has run.
        QTest::keyClick(sheet->TextFieldPasswordConfirmHidden, Qt::Key_X);
        QVERIFY(!sheet->PushButtonSetPassword->isEnabled());
        QVERIFY(rulesChecked(*sheet));
        QCOMPARE(ruleColours(*sheet), QStringLiteral("gggggr"));
        QTest::keyClick(sheet->TextFieldPasswordConfirmHidden, Qt::Key_Backspace);
        QVERIFY(rulesChecked(*sheet));
        QVERIFY(sheet->PushButtonSetPassword->isEnabled());

        // Shortening to seven ("Abcdef1"): Length and Special Character fail,
        // the confirmation label keeps the colour of the last check.
        QTest::keyClick(sheet->TextFieldPasswordNewHidden, Qt::Key_Backspace);
        QVERIFY(!sheet->PushButtonSetPassword->isEnabled());
        QVERIFY(rulesChecked(*sheet));
        QCOMPARE(ruleColours(*sheet), QStringLiteral("rgggrg"));
        QVERIFY(!sheet->PushButtonSetPassword->isEnabled());

        // Deleting the whole password fails every rule.
        sheet->TextFieldPasswordNewHidden->clear();
        QVERIFY(rulesChecked(*sheet));
        QCOMPARE(ruleColours(*sheet), QStringLiteral("rrrrrr"));
        // Five checks in all: the typing burst, the added X, its Backspace, the shortened password
        // and the cleared one.
        QCOMPARE(checks.size(), 5);
    }

    // Only the visible field of a pair holds the text: the hidden twin is
    // empty, and the text moves across at a switch, the cursor with it.
    void onlyTheVisibleFieldHoldsTheText()
    {
        auto sheet = openSheet();
        QTest::keyClicks(sheet->TextFieldPasswordNewHidden, QStringLiteral("Abc"));
        QCOMPARE(sheet->TextFieldPasswordNewReadable->text(), QString());
        QCOMPARE(sheet->p_pwnew, QStringLiteral("Abc"));

        // Calls the switch step directly instead of pressing the eye, so no 125 ms wait is needed.
        sheet->Timer_ShowHidePasswordNew_Action();
        QCOMPARE(sheet->TextFieldPasswordNewReadable->text(), QStringLiteral("Abc"));
        QCOMPARE(sheet->TextFieldPasswordNewHidden->text(), QString());
        // The cursor lands after the three moved characters.
        QCOMPARE(sheet->TextFieldPasswordNewReadable->cursorPosition(), 3);
        QTest::keyClicks(sheet->TextFieldPasswordNewReadable, QStringLiteral("def1!"));
        // Typing in the plain field arms the same validation timer as the masked one.
        QVERIFY(sheet->Timer_ValidatePasswords->isArmed());
        QCOMPARE(sheet->TextFieldPasswordNewHidden->text(), QString());
        QCOMPARE(sheet->p_pwnew, QStringLiteral("Abcdef1!"));

        // A change set by code in the hidden field is not the password.
        sheet->TextFieldPasswordNewHidden->setText(QStringLiteral("stray"));
        QCOMPARE(sheet->TextFieldPasswordNewReadable->text(), QStringLiteral("Abcdef1!"));
        QCOMPARE(sheet->p_pwnew, QStringLiteral("Abcdef1!"));
        // Empties the stray text so that the switch back starts from an empty masked field.
        sheet->TextFieldPasswordNewHidden->clear();

        // Back to the masked field: it takes the text, the plain one is emptied.
        sheet->Timer_ShowHidePasswordNew_Action();
        QCOMPARE(sheet->TextFieldPasswordNewHidden->text(), QStringLiteral("Abcdef1!"));
        QCOMPARE(sheet->TextFieldPasswordNewReadable->text(), QString());
        QCOMPARE(sheet->p_pwnew, QStringLiteral("Abcdef1!"));
    }

    void aPressSwitchesItsPairAfterTheDelay()
    {
        auto sheet = openSheet();
        QTest::keyClicks(sheet->TextFieldPasswordNewHidden, Good);
        // Counts runs of the New pair's switch step only.
        QSignalSpy switches(sheet->Timer_ShowHidePasswordNew, &ModeTimer::action);
        PictureCanvas *eye = sheet->CanBtnPasswordShowHideNew;

        QTest::mouseClick(eye, Qt::LeftButton);
        QTest::mouseClick(eye, Qt::LeftButton); // at once: still one switch
        // Before the delay nothing changes. A test click sends no enter event, so the eye keeps
        // its pointer-away look.
        QVERIFY(sheet->TextFieldPasswordNewHidden->isVisible());
        QCOMPARE(look(eye), QStringLiteral("closedG3"));
        // Waits up to two seconds, far beyond the 125 ms delay.
        QTRY_COMPARE_WITH_TIMEOUT(switches.size(), 1, 2000);
        // A further 200 ms, more than one period, shows the second click did not queue a second
        // switch.
        QTest::qWait(200);
        QCOMPARE(switches.size(), 1);
        QVERIFY(sheet->TextFieldPasswordNewReadable->isVisible());
        QVERIFY(!sheet->TextFieldPasswordNewHidden->isVisible());
        QCOMPARE(sheet->TextFieldPasswordNewReadable->text(), Good);
        // After a switch the eye takes the black border even though no enter event came, as the S
        // steps in the hover rows also show.
        QCOMPARE(look(eye), QStringLiteral("openBlack"));
        // The other pair is left as it was.
        QVERIFY(sheet->TextFieldPasswordConfirmHidden->isVisible());
        QVERIFY(!sheet->TextFieldPasswordConfirmReadable->isVisible());
        QCOMPARE(look(sheet->CanBtnPasswordShowHideConfirm), QStringLiteral("closedG3"));

        QTest::mouseClick(eye, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(switches.size(), 2, 2000);
        QVERIFY(sheet->TextFieldPasswordNewHidden->isVisible());
        QVERIFY(!sheet->TextFieldPasswordNewReadable->isVisible());
        // The switch back also sets the black border, now with the closed eye.
        QCOMPARE(look(eye), QStringLiteral("closedBlack"));
    }

    void theEyeLookFollowsThePointerAndTheSwitch_data()
    {
        QTest::addColumn<QString>("steps"); // E enter, X exit, S switch, each with the look that follows
        // Repeated enters or exits leave the look as it is.
        QTest::newRow("hover") << "E:closedBlack X:closedG3 X:closedG3 E:closedBlack E:closedBlack";
        // Each switch flips open and closed and sets the black border. Leaving then swaps black
        // for G3 and keeps open or closed.
        QTest::newRow("switch then hover") << "E:closedBlack S:openBlack X:openG3 E:openBlack S:closedBlack X:closedG3";
        // A switch made with the pointer already away still shows black, until the next enter and
        // exit.
        QTest::newRow("pointer left before the switch") << "E:closedBlack X:closedG3 S:openBlack E:openBlack X:openG3";
    }

    void theEyeLookFollowsThePointerAndTheSwitch()
    {
        QFETCH(QString, steps);
        auto sheet = openSheet();
        PictureCanvas *eye = sheet->CanBtnPasswordShowHideConfirm;
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            // The first character picks the action; the text from index 2, after the colon, is the
            // expected look.
            const QChar what = step.at(0);
            if (what == QLatin1Char('E'))
                enter(eye);
            else if (what == QLatin1Char('X'))
                leave(eye);
            else
                sheet->Timer_ShowHidePasswordConfirm_Action();
            QCOMPARE(look(eye), step.mid(2));
        }
        // Only the confirm eye was touched, so the new-password eye keeps its opening look.
        QCOMPARE(look(sheet->CanBtnPasswordShowHideNew), QStringLiteral("closedG3"));
    }

    void theFocusFollowsTheVisibleFieldAndNeverReachesAnEye()
    {
        auto sheet = openSheet();
        sheet->TextFieldPasswordNewHidden->setFocus();
        // Focus arrives through the event loop, hence the retrying check.
        QTRY_VERIFY(sheet->TextFieldPasswordNewHidden->hasFocus());
        sheet->Timer_ShowHidePasswordNew_Action();
        // Each switch moves focus to the field that became visible.
        QVERIFY(sheet->TextFieldPasswordNewReadable->hasFocus());
        sheet->Timer_ShowHidePasswordNew_Action();
        QVERIFY(sheet->TextFieldPasswordNewHidden->hasFocus());

        // An eye takes no focus, so clicking it leaves focus in the field that had it.
        QTest::mouseClick(sheet->CanBtnPasswordShowHideConfirm, Qt::LeftButton);
        QVERIFY(sheet->TextFieldPasswordNewHidden->hasFocus());
        // Twelve Tabs are enough to walk the whole focus chain; no stop on the way may be an eye
        // canvas.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(!qobject_cast<PictureCanvas *>(QApplication::focusWidget()));
        }
    }

    void setPasswordStoresTheDigestAndKeysTheDatabase_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("withDatabaseObject");
        // The App holds a Database that is not yet connected.
        QTest::newRow("unconnected database object") << Good << true;
        // No Database at all; the test below still expects one in the App afterwards.
        QTest::newRow("no database object yet") << Good << false;
        // ä is two UTF-8 bytes but one code point, which is what the digest length counts.
        QTest::newRow("two-byte character") << QStringLiteral("P\u00e4ssw0rd!") << true;
    }

    void setPasswordStoresTheDigestAndKeysTheDatabase()
    {
        QFETCH(QString, password);
        QFETCH(bool, withDatabaseObject);
        // Drops the Database that init installed.
        if (!withDatabaseObject)
            m_app->setDb(nullptr);
        auto sheet = openSheet();
        fillIn(*sheet, password, password);
        QVERIFY(rulesChecked(*sheet));
        QTest::mouseClick(sheet->PushButtonSetPassword, Qt::LeftButton);

        QCOMPARE(sheet->result(), int(QDialog::Accepted));
        QVERIFY(!sheet->isVisible());
        // An entry that meets the rules and has no blanks at its ends is accepted without a
        // message.
        QVERIFY(m_messages.isEmpty());
        // The stored password is exactly the digest of the entry.
        QCOMPARE(m_app->password().view(), passwordDigest(password).view());
        // Two digest characters per code point: "Abcdef1!" has eight, so 16.
        QCOMPARE(m_app->password().size(), 2 * codePointCount(password));
        // No plain password is left in the sheet.
        for (QLineEdit *field : sheet->findChildren<QLineEdit *>())
            QVERIFY(field->text().isEmpty());
        QVERIFY(sheet->p_pwnew.isEmpty() && sheet->p_pwconfirm.isEmpty());

        // The database object carries the key of the digest: a store made with
        // it opens with that key and no other.
        QVERIFY(m_app->db());
        // One store file per row, named from the data tag with spaces turned into underscores, so
        // the rows do not share a file.
        const QString file = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        m_app->db()->setDatabaseFile(file);
        m_app->db()->createDatabase();
        m_app->db()->close();
        Database reopened;
        reopened.setDatabaseFile(file);
        // The key is Database::KeyPrefix followed by the digest, the same form the digest tests
        // check.
        reopened.setEncryptionKey(passwordDigest(password).withPrefix(Database::KeyPrefix));
        QVERIFY(reopened.connect());
        reopened.close();
        reopened.setEncryptionKey(passwordDigest(password.toLower()).withPrefix(Database::KeyPrefix));
        // The lower-cased entry has another digest, so the store must refuse it.
        QVERIFY(!reopened.connect());
    }

    void setPasswordRefusesWhiteSpaceAtEitherEnd_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("leading blank") << QStringLiteral(" Abcdef1!");
        QTest::newRow("trailing blank") << QStringLiteral("Abcdef1! ");
        QTest::newRow("leading tab") << QStringLiteral("\tAbcdef1!");
        // A trailing U+00A0 is refused just like a blank or a tab.
        QTest::newRow("trailing no-break space") << QStringLiteral("Abcdef1!\u00a0");
    }

    void setPasswordRefusesWhiteSpaceAtEitherEnd()
    {
        QFETCH(QString, password);
        auto sheet = openSheet();
        fillIn(*sheet, password, password);
        QVERIFY(rulesChecked(*sheet));
        // The rule check passes with the blanks, so the refusal only comes when the button is
        // pressed.
        QVERIFY(sheet->PushButtonSetPassword->isEnabled());
        QTest::mouseClick(sheet->PushButtonSetPassword, Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{QStringLiteral("There is a space before or after your password.\r\n"
                                                        "Please remove any spaces before or after your password.")});
        // Refused: the sheet stays open with the entry kept and Set Password usable, no password
        // is stored, and the database gets no key.
        QVERIFY(sheet->isVisible());
        QVERIFY(m_app->password().isEmpty());
        QVERIFY(!m_app->db()->hasEncryptionKey());
        QCOMPARE(sheet->p_pwnew, password);
        QCOMPARE(sheet->TextFieldPasswordNewHidden->text(), password);
        QVERIFY(sheet->PushButtonSetPassword->isEnabled());
    }

    void cancelAndEscCloseWithNothingStored_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Esc in a field") << "esc-field";
        QTest::newRow("Esc on Set Password") << "esc-button";
        QTest::newRow("window closed") << "close";
    }

    void cancelAndEscCloseWithNothingStored()
    {
        QFETCH(QString, how);
        // A sheet on the stack, run modally through Dialogs::execSheet. The steps run from a
        // zero-delay timer, that is, once the modal loop has started.
        CreateSheet sheet;
        QTimer::singleShot(0, &sheet, [&] {
            fillIn(sheet, Good, Good);
            // A failing QVERIFY here returns only from the lambda, but the failure is still
            // recorded for the test.
            QVERIFY(rulesChecked(sheet));
            if (how == QLatin1String("cancel")) {
                QTest::mouseClick(sheet.PushButtonCancel, Qt::LeftButton);
            } else if (how == QLatin1String("esc-field")) {
                QTest::keyClick(sheet.TextFieldPasswordConfirmHidden, Qt::Key_Escape);
            } else if (how == QLatin1String("esc-button")) {
                // Esc with Set Password focused still cancels rather than setting.
                sheet.PushButtonSetPassword->setFocus();
                QTest::keyClick(sheet.PushButtonSetPassword, Qt::Key_Escape);
            } else {
                sheet.close();
            }
        });
        // Every one of the four ways out ends Rejected.
        QCOMPARE(Dialogs::execSheet(&sheet), int(QDialog::Rejected));
        QVERIFY(m_app->password().isEmpty());
        QVERIFY(!m_app->db()->hasEncryptionKey());
        // Whichever way it closes, the sheet keeps no entry in its members or its fields.
        QVERIFY(sheet.p_pwnew.isEmpty() && sheet.p_pwconfirm.isEmpty());
        for (QLineEdit *field : sheet.findChildren<QLineEdit *>())
            QVERIFY(field->text().isEmpty());
        QVERIFY(m_messages.isEmpty());
    }

    void returnPressesOnlyWhatIsMeant_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("rulesHold");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("outcome");
        // With the rules unmet, Return in a field does nothing and the sheet stays open.
        QTest::newRow("field, rules unmet") << "TextFieldPasswordConfirmHidden" << false << int(Qt::Key_Return) << "open";
        QTest::newRow("field, rules met") << "TextFieldPasswordConfirmHidden" << true << int(Qt::Key_Return) << "set";
        // Keypad Enter acts as Return.
        QTest::newRow("field, keypad Enter") << "TextFieldPasswordNewHidden" << true << int(Qt::Key_Enter) << "set";
        // Return on a focused Cancel cancels; it does not set the password.
        QTest::newRow("Cancel focused") << "PushButtonCancel" << true << int(Qt::Key_Return) << "cancelled";
        QTest::newRow("Set Password focused") << "PushButtonSetPassword" << true << int(Qt::Key_Return) << "set";
    }

    void returnPressesOnlyWhatIsMeant()
    {
        QFETCH(QString, focus);
        QFETCH(bool, rulesHold);
        QFETCH(int, key);
        QFETCH(QString, outcome);
        auto sheet = openSheet();
        // "abc" fails the rules, so Set Password stays disabled.
        fillIn(*sheet, rulesHold ? Good : QStringLiteral("abc"), rulesHold ? Good : QStringLiteral("abc"));
        QVERIFY(rulesChecked(*sheet));
        auto *target = sheet->findChild<QWidget *>(focus);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        QTest::keyClick(target, Qt::Key(key));
        // A sheet still visible means open; otherwise its result tells a set password from a
        // cancel.
        const QString result = sheet->isVisible() ? QStringLiteral("open")
            : sheet->result() == QDialog::Accepted ? QStringLiteral("set")
                                                   : QStringLiteral("cancelled");
        QCOMPARE(result, outcome);
        // A password is stored exactly in the rows that end in "set".
        QCOMPARE(m_app->password().isEmpty(), outcome != QLatin1String("set"));
    }

    void closingDropsWhatIsArmed()
    {
        auto sheet = openSheet();
        QTest::keyClicks(sheet->TextFieldPasswordNewHidden, Good);
        // Typing arms the check and the press arms the switch; both are still waiting.
        QTest::mouseClick(sheet->CanBtnPasswordShowHideNew, Qt::LeftButton);
        QVERIFY(sheet->Timer_ValidatePasswords->isArmed());
        QVERIFY(sheet->Timer_ShowHidePasswordNew->isArmed());
        // reject disarms both timers at once.
        sheet->reject();
        QVERIFY(!sheet->Timer_ValidatePasswords->isArmed());
        QVERIFY(!sheet->Timer_ShowHidePasswordNew->isArmed());
        // 300 ms, more than twice the 125 ms delay: had either timer fired, the colours or the
        // shown field would have changed.
        QTest::qWait(300);
        QCOMPARE(ruleColours(*sheet), QStringLiteral("dddddd"));
        QVERIFY(!sheet->newPasswordPair()->isPlainShown());
    }
};

// Hands a new test object to the caller, which owns it from then on.
QObject *makeCreateSheetTest()
{
    return new CreateSheetTest;
}

#include "tst_createsheet.moc"
