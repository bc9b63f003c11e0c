/*
 * Runs the Change Password sheet, which adds a current-password pair to the shared fields. On Set
 * Password it checks the store run and refuses a wrong current password or a new one bounded by
 * white space. Otherwise it hands the store to a re-key that a coroutine runs on a pool thread,
 * while a busy line shows and the other controls are disabled. The outcome comes back on the GUI
 * thread, where the store is taken back and the user is told; a lost store quits the program.
 * While m_changing is set, closing is held off, and the destructor and App::ending wait for the
 * work first.
 */
#include "password/winPasswordChange_MACOS_sheet.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "password/PasswordFieldPair.h"
#include "password/PasswordRekey.h"
#include "platform/Dialogs.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "platform/SheetBanner.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <utility>

namespace {

// instance() and closeOnceChanged() both reach the open sheet through this holder.
LiveSheet<winPasswordChange_MACOS_sheet> g_changeSheet;

// 178 + 265 = 443: each field then runs from x 178 to x 443, just short of the eye buttons at x
// 448.
constexpr int ChangeSheetFieldWidthAtOpen = 265;

} // namespace

winPasswordChange_MACOS_sheet *winPasswordChange_MACOS_sheet::instance(QWidget *over,
                                                                      std::function<QString()> storeRunUnderway)
{
    // The store-run query is set on every call, for whichever sheet get() returns.
    winPasswordChange_MACOS_sheet *sheet = g_changeSheet.get([over] { return new winPasswordChange_MACOS_sheet(over); });
    sheet->m_storeRunUnderway = std::move(storeRunUnderway);
    return sheet;
}

QString winPasswordChange_MACOS_sheet::runRefusalText(const QString &run)
{
    return StoreConnection::runRefusalText(QStringLiteral("The password cannot be changed"), run);
}

QString winPasswordChange_MACOS_sheet::changingText()
{
    return QStringLiteral("The password is being changed. Please wait.");
}

bool winPasswordChange_MACOS_sheet::closeOnceChanged(QWidget *window)
{
    // True only while a change runs: the window is recorded and tellOutcome() closes it once the
    // outcome is known. Otherwise the caller is free to close it at once.
    winPasswordChange_MACOS_sheet *sheet = g_changeSheet.live();
    if (!sheet || !sheet->m_changing)
        return false;
    sheet->m_closeAfterChange = window;
    return true;
}

winPasswordChange_MACOS_sheet::~winPasswordChange_MACOS_sheet()
{
    // Waits for the pool work first, so finish() never runs while run() still uses the handed-over
    // connection.
    waitForChange();
    // A change whose outcome was not told gives the store back all the same.
    if (!App::exists())
        return;
    // m_handedOff is set while the coroutine awaits the pool; m_rekey only before the coroutine
    // took it. In either case finish() gives the store's object its connection back.
    if (m_handedOff)
        PasswordRekey::finish(App::instance(), *m_handedOff);
    else if (m_rekey)
        PasswordRekey::finish(App::instance(), *m_rekey);
}

void winPasswordChange_MACOS_sheet::waitForChange()
{
    // Without a started change m_control is null and there is nothing to wait for.
    if (m_control)
        m_control->wait();
}

winPasswordChange_MACOS_sheet::winPasswordChange_MACOS_sheet(QWidget *parent)
    : PasswordSheet(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // Deleted on close, so the destructor, with its wait and finish, runs after the sheet closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("winPasswordChange_MACOS_sheet"));
    setWindowTitle(QStringLiteral("Change Password"));
    setFixedSize(Width, Height);
    setSizeGripEnabled(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xD6, 0xD6, 0xD6));
    setPalette(palette);
    setAutoFillBackground(true);

    RectangleBackgroundTitle = new SheetTitleStrip(this, QStringLiteral("Change Password"),
                                                   QStringLiteral("RectangleBackgroundTitle"),
                                                   QStringLiteral("LabelTitle"));
    LabelTitle = RectangleBackgroundTitle->label();
    RectangleBackgroundTitle->setLabelPlacement(0, SheetTitleStrip::Height);
    RectangleBackgroundTitle->setTitleTextSize(0);

    TextFieldPasswordCurrentHidden = makeField(QStringLiteral("TextFieldPasswordCurrentHidden"),
                                               QRect(178, 101, 127, 24));
    LabelCurrentPassword = makeLabel(QStringLiteral("LabelCurrentPassword"), QStringLiteral("Current Password"),
                                     QRect(20, 104, 146, 20), Qt::AlignRight);
    TextFieldPasswordNewHidden = makeField(QStringLiteral("TextFieldPasswordNewHidden"), QRect(178, 136, 127, 22));
    LabelNewPassword = makeLabel(QStringLiteral("LabelNewPassword"), QStringLiteral("New Password"),
                                 QRect(20, 138, 146, 20), Qt::AlignRight);
    TextFieldPasswordConfirmHidden = makeField(QStringLiteral("TextFieldPasswordConfirmHidden"),
                                               QRect(178, 170, 127, 22));
    LabelNewPasswordConfirm = makeLabel(QStringLiteral("LabelNewPasswordConfirm"),
                                        QStringLiteral("Confirm New Password"), QRect(20, 172, 146, 20),
                                        Qt::AlignRight);
    PushButtonSetPassword = makeButton(QStringLiteral("PushButtonSetPassword"), QStringLiteral("Set Password"),
                                       QRect(121, 349, 116, 20));
    // Set Password starts disabled; only a check that finds every rule holding enables it.
    asDefaultButton(PushButtonSetPassword);
    PushButtonSetPassword->setEnabled(false);
    PushButtonCancel = makeButton(QStringLiteral("PushButtonCancel"), QStringLiteral("Cancel / Close"),
                                  QRect(249, 349, 116, 20));
    LabelPasswordLength = makeRuleLabel(QStringLiteral("LabelPasswordLength"),
                                        QStringLiteral("Length minimum of eight"), 209);
    LabelPasswordCaseUpper = makeRuleLabel(QStringLiteral("LabelPasswordCaseUpper"), QStringLiteral("Upper Case"), 231);
    LabelPasswordCaseLower = makeRuleLabel(QStringLiteral("LabelPasswordCaseLower"), QStringLiteral("Lower Case"), 253);
    LabelPasswordNumber = makeRuleLabel(QStringLiteral("LabelPasswordNumber"), QStringLiteral("Number"), 275);
    LabelPasswordSpecialCharacter = makeRuleLabel(QStringLiteral("LabelPasswordSpecialCharacter"),
                                                  QStringLiteral("Special Character"), 296);
    LabelPasswordConfirmNewPassword = makeRuleLabel(QStringLiteral("LabelPasswordConfirmNewPassword"),
                                                    QStringLiteral("Confirm New Password"), 317);
    Timer_ValidatePasswords = makeTimer(QStringLiteral("Timer_ValidatePasswords"));
    Label1 = makeLabel(QStringLiteral("Label1"),
                       QStringLiteral("This will take some time - please wait during this operation.")
                           + QLatin1Char('\n')
                           + QStringLiteral("Ensure you have a backup of your data in case something goes wrong."),
                       QRect(12, 28, 487, 70), Qt::AlignHCenter);
    // The two lines were drawn for a narrower font than most desktops have:
    // the warning takes the room between the title strip and the first field
    // and wraps there, so it shows whole at the system font's size.
    Label1->setWordWrap(true);
    QFont warningFont = Label1->font();
    warningFont.setBold(true);
    Label1->setFont(warningFont);
    QPalette warningPalette = Label1->palette();
    warningPalette.setColor(QPalette::WindowText, PasswordRules::DesignColour);
    Label1->setPalette(warningPalette);
    TextFieldPasswordCurrentReadable = makeField(QStringLiteral("TextFieldPasswordCurrentReadable"),
                                                 QRect(317, 101, 126, 24));
    Timer_ShowHidePasswordCurrent = makeTimer(QStringLiteral("Timer_ShowHidePasswordCurrent"));
    CanBtnPasswordShowHideCurrent = makeEyeButton(QStringLiteral("CanBtnPasswordShowHideCurrent"),
                                                  QRect(448, 102, 33, 22));
    TextFieldPasswordNewReadable = makeField(QStringLiteral("TextFieldPasswordNewReadable"), QRect(317, 136, 127, 22));
    CanBtnPasswordShowHideNew = makeEyeButton(QStringLiteral("CanBtnPasswordShowHideNew"), QRect(448, 136, 33, 22));
    Timer_ShowHidePasswordNew = makeTimer(QStringLiteral("Timer_ShowHidePasswordNew"));
    TextFieldPasswordConfirmReadable = makeField(QStringLiteral("TextFieldPasswordConfirmReadable"),
                                                 QRect(317, 170, 127, 22));
    CanBtnPasswordShowHideConfirm = makeEyeButton(QStringLiteral("CanBtnPasswordShowHideConfirm"),
                                                  QRect(448, 170, 33, 22));
    Timer_ShowHidePasswordConfirm = makeTimer(QStringLiteral("Timer_ShowHidePasswordConfirm"));

    LabelChanging = makeLabel(QStringLiteral("LabelChanging"), changingText(), QRect(12, 369, 487, 18),
                              Qt::AlignHCenter);
    LabelChanging->setVisible(false);
    ProgressBarChanging = new QProgressBar(this);
    ProgressBarChanging->setObjectName(QStringLiteral("ProgressBarChanging"));
    ProgressBarChanging->setGeometry(12, 349, 100, 20);
    ProgressBarChanging->setRange(0, 0); // indeterminate
    ProgressBarChanging->setTextVisible(false);
    ProgressBarChanging->setVisible(false);
    // A screen reader says the line as the bar takes the focus.
    ProgressBarChanging->setAccessibleName(changingText());
    ProgressBarChanging->setFocusPolicy(Qt::TabFocus);
    LabelChanging->setBuddy(ProgressBarChanging);
    Thread_rekey = new CooperativeThread(QStringLiteral("Thread_rekey"), this);
    // The thread's body is the coroutine below; PushButtonSetPassword_Action starts it.
    Thread_rekey->setBody([this] { return Thread_rekey_Run(); });
    // The program never ends in the middle of a re-key.
    if (App::exists())
        connect(&App::instance(), &App::ending, this, &winPasswordChange_MACOS_sheet::waitForChange);

    // Made before connectSharedHandlers() and through makePair, so done() empties all three pairs,
    // this one included.
    m_pairCurrent = makePair(TextFieldPasswordCurrentHidden, TextFieldPasswordCurrentReadable,
                             CanBtnPasswordShowHideCurrent, Timer_ShowHidePasswordCurrent);
    m_pairCurrent->nameBy(LabelCurrentPassword);
    connect(TextFieldPasswordCurrentHidden, &QLineEdit::textChanged, this,
            &winPasswordChange_MACOS_sheet::TextFieldPasswordCurrentHidden_TextChange);
    connect(TextFieldPasswordCurrentReadable, &QLineEdit::textChanged, this,
            &winPasswordChange_MACOS_sheet::TextFieldPasswordCurrentReadable_TextChange);
    hookEyeButton(
        CanBtnPasswordShowHideCurrent,
        [this](int x, int y) { return CanBtnPasswordShowHideCurrent_MouseDown(x, y); },
        [this] { CanBtnPasswordShowHideCurrent_MouseEnter(); }, [this] { CanBtnPasswordShowHideCurrent_MouseExit(); });
    connect(Timer_ShowHidePasswordCurrent, &ModeTimer::action, this,
            &winPasswordChange_MACOS_sheet::Timer_ShowHidePasswordCurrent_Action);
    connectSharedHandlers();

    // Runs once every field exists, since it resizes all six.
    Event_Open();
}

void winPasswordChange_MACOS_sheet::showAsSheet()
{
    // Window-modal over the main window; open() returns at once.
    open();
}

void winPasswordChange_MACOS_sheet::Event_Open()
{
    // Each plain field covers its masked twin exactly, from x 178 to x 443.
    for (QLineEdit *field : {TextFieldPasswordCurrentHidden, TextFieldPasswordNewHidden,
                             TextFieldPasswordConfirmHidden}) {
        // Each masked field keeps x 178 and widens to 265. Each plain field moves from x 317 onto
        // the same rectangle, so a switch shows the other field in exactly the same place.
        field->resize(ChangeSheetFieldWidthAtOpen, field->height());
    }
    for (QLineEdit *field : {TextFieldPasswordCurrentReadable, TextFieldPasswordNewReadable,
                             TextFieldPasswordConfirmReadable}) {
        field->setGeometry(178, field->y(), ChangeSheetFieldWidthAtOpen, field->height());
    }
}

// The current password takes no part in the rules and never touches Set
// Password; its text lives in the visible field alone.
void winPasswordChange_MACOS_sheet::TextFieldPasswordCurrentHidden_TextChange()
{
}

void winPasswordChange_MACOS_sheet::TextFieldPasswordCurrentReadable_TextChange()
{
}

bool winPasswordChange_MACOS_sheet::CanBtnPasswordShowHideCurrent_MouseDown(int, int)
{
    return m_pairCurrent->press();
}

void winPasswordChange_MACOS_sheet::CanBtnPasswordShowHideCurrent_MouseEnter()
{
    m_pairCurrent->pointerEntered();
}

void winPasswordChange_MACOS_sheet::CanBtnPasswordShowHideCurrent_MouseExit()
{
    m_pairCurrent->pointerLeft();
}

void winPasswordChange_MACOS_sheet::Timer_ShowHidePasswordCurrent_Action()
{
    m_pairCurrent->switchFields();
}

void winPasswordChange_MACOS_sheet::PushButtonSetPassword_Action()
{
    // A second start while a change runs is ignored.
    if (m_changing)
        return;
    App &app = App::instance();
    // The re-key never meets a run that holds the store; the sheet stays as
    // typed, for a press once the run has ended.
    if (StoreConnection::refused(this, runRefusalText(m_storeRunUnderway ? m_storeRunUnderway() : QString())))
        return;
    // The visible field holds the current password as typed.
    QString current = m_pairCurrent->text();
    const std::optional<PasswordRekey::Outcome> refused = PasswordRekey::refusal(app, current, p_pwnew);
    PasswordFieldPair::wipe(current);
    // A refusal leaves the sheet as typed, ready for a corrected press.
    if (refused) {
        tellOutcome(*refused);
        return;
    }
    // Null means the new password gave no digest or there was no store object; nothing was handed
    // over, so it is told as Failed.
    m_rekey = PasswordRekey::handOver(app, p_pwnew);
    if (!m_rekey) {
        tellOutcome(PasswordRekey::Outcome::Failed);
        return;
    }
    // A new control for each change; the destructor and App::ending wait on it.
    m_control = std::make_shared<WorkUnderway>();
    // The busy state and the disabling come before start(), so no control can act while the worker
    // holds the store.
    showChanging(true);
    Thread_rekey->start();
}

CoTask winPasswordChange_MACOS_sheet::Thread_rekey_Run()
{
    // Takes the re-key out of m_rekey; null means nothing was handed over, and the body ends at
    // once.
    std::shared_ptr<PasswordRekey::Rekey> rekey(std::move(m_rekey));
    if (!rekey)
        co_return;
    // Keeps the re-key reachable for the destructor while the pool task holds it.
    m_handedOff = rekey;
    std::shared_ptr<WorkUnderway> control = m_control;
    // begin() here and end() at the close of the pool task bracket the work that waitForChange()
    // waits on.
    control->begin();
    // A named awaiter: GCC 12 destroys a temporary's captures twice, and
    // this one holds the keys.
    auto rekeying = Thread_rekey->inPool([rekey, control] {
        // Runs off the GUI thread: connecting derives the key, and the re-key rewrites the file.
        PasswordRekey::run(*rekey);
        control->end();
    });
    co_await rekeying;
    // Cleared before finish() so that the destructor cannot finish the same re-key a second time.
    m_handedOff.reset();
    App &app = App::instance();
    const PasswordRekey::Outcome outcome = PasswordRekey::finish(app, *rekey);
    // The busy state ends before the outcome is told. m_changing is then false, so the accept() or
    // reject() inside tellOutcome() really closes the sheet.
    showChanging(false);
    tellOutcome(outcome);
}

void winPasswordChange_MACOS_sheet::showChanging(bool changing)
{
    m_changing = changing;
    // The focus moves straight between the bar and the control that had it:
    // a screen reader says the line as it appears, and no control on the way.
    if (changing) {
        // Remembered so the focus can return here once the change ends.
        m_focusBeforeChange = focusWidget();
        LabelChanging->setVisible(true);
        ProgressBarChanging->setVisible(true);
        ProgressBarChanging->setFocus(Qt::OtherFocusReason);
        // Every control but the line and the bar, as they were, to be given back.
        m_disabled.clear();
        QList<QWidget *> controls;
        for (QLineEdit *field : findChildren<QLineEdit *>())
            controls.append(field);
        for (QPushButton *button : findChildren<QPushButton *>())
            controls.append(button);
        for (PictureCanvas *eye : {CanBtnPasswordShowHideCurrent, CanBtnPasswordShowHideNew,
                                   CanBtnPasswordShowHideConfirm})
            controls.append(eye);
        for (QWidget *control : std::as_const(controls)) {
            // Only controls that are enabled now are recorded, so a control that was already
            // disabled stays disabled afterwards.
            if (control->isEnabled()) {
                m_disabled.append(control);
                control->setEnabled(false);
            }
        }
        return;
    }
    // A null entry is a control destroyed meanwhile and is skipped.
    for (const QPointer<QWidget> &control : std::as_const(m_disabled)) {
        if (control)
            control->setEnabled(true);
    }
    m_disabled.clear();
    if (m_focusBeforeChange)
        m_focusBeforeChange->setFocus(Qt::OtherFocusReason);
    m_focusBeforeChange = nullptr;
    LabelChanging->setVisible(false);
    ProgressBarChanging->setVisible(false);
}

void winPasswordChange_MACOS_sheet::tellOutcome(PasswordRekey::Outcome outcome)
{
    App &app = App::instance();
    // A window that asked to close meanwhile closes now; no box holds it.
    const QPointer<QWidget> closing = std::exchange(m_closeAfterChange, nullptr);
    const bool told = !closing;
    switch (outcome) {
    // The refusals only inform; the sheet stays open and as typed.
    case PasswordRekey::Outcome::PasswordInvalid:
        Dialogs::message(this, QStringLiteral("Password invalid"));
        return;
    case PasswordRekey::Outcome::SpaceAtEnd:
        Dialogs::message(this, spaceMessage());
        return;
    case PasswordRekey::Outcome::Failed:
        // finish() gave the store's object the last error, so the text names why this change
        // failed.
        if (told)
            Dialogs::message(this, PasswordRekey::failedText(app.db()->lastError()));
        break;
    case PasswordRekey::Outcome::StoreLost:
        // As the login does with a store it cannot open.
        if (told)
            Dialogs::message(this, QStringLiteral("Database not availble."));
        // The sheet closes and the program exits with ExitFailed. A window that asked to close is
        // left to the exit.
        reject();
        app.quit(App::ExitFailed);
        return;
    case PasswordRekey::Outcome::Changed:
        if (told)
            Dialogs::message(this, QStringLiteral("Success"));
        // accept() closes the sheet, and done() wipes everything typed.
        accept();
        break;
    }
    // Queued, so the window closes only after this handler and the sheet's own close have
    // returned.
    if (closing)
        QMetaObject::invokeMethod(closing, &QWidget::close, Qt::QueuedConnection);
}

void winPasswordChange_MACOS_sheet::done(int result)
{
    // A change under way is never left unseen.
    if (m_changing)
        return;
    PasswordSheet::done(result);
}
