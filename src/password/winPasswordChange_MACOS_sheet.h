#pragma once

#include "password/PasswordRekey.h"
#include "password/PasswordSheet.h"
#include "platform/CooperativeThread.h"
#include "platform/WorkUnderway.h"

#include <QPointer>

#include <functional>
#include <memory>

class QProgressBar;

// The sheet that changes the password of the open store (File > Password).
// The current password is typed once and the new one twice; Set Password,
// enabled only while the new password meets the rules, verifies the current
// password, re-keys the store and keeps the new digest only once the store
// has been reopened with the new key. The re-key runs on a connection of
// its own off the GUI thread (Thread_rekey): meanwhile the sheet says so
// (the bar named by that line takes the focus, so that a screen reader says
// it), its controls are disabled and nothing closes it; the program's end
// waits for it. Cancel / Close and Esc close it with nothing changed. At most one
// exists; every close destroys it with all that was typed, and the next
// File > Password builds a fresh one.
class winPasswordChange_MACOS_sheet : public PasswordSheet
{
    Q_OBJECT

public:
    static constexpr int Width = 511;
    static constexpr int Height = 389;

    // The open sheet, or a new one over the given window; not shown yet.
    // storeRunUnderway names the run that holds the store ("import",
    // "export"), or gives nothing when none runs: Set Password refuses to
    // re-key beside it.
    static winPasswordChange_MACOS_sheet *instance(QWidget *over,
                                                   std::function<QString()> storeRunUnderway = {});

    // What refuses a new password while that run holds the store.
    static QString runRefusalText(const QString &run);

    // The line shown while the password is being changed.
    static QString changingText();

    // A window that is to close while a change runs: true when one runs, and
    // the window is closed again once it has ended (its outcome then shown
    // by no box). False, with nothing done, when none runs.
    static bool closeOnceChanged(QWidget *window);

    ~winPasswordChange_MACOS_sheet() override;

    // Whether the re-key has been handed off and its outcome not yet told.
    bool changeUnderway() const { return m_changing; }
    // Returns once no re-key of this sheet runs (the program's end).
    void waitForChange();

    // Shows it as a sheet of its window and returns at once; showing the
    // open sheet again only leaves it open.
    void showAsSheet();

    // Controls of its own, in creation order among the shared ones.
    QLineEdit *TextFieldPasswordCurrentHidden = nullptr;
    QLabel *LabelCurrentPassword = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *TextFieldPasswordCurrentReadable = nullptr;
    ModeTimer *Timer_ShowHidePasswordCurrent = nullptr;
    PictureCanvas *CanBtnPasswordShowHideCurrent = nullptr;

    QLabel *LabelChanging = nullptr;
    QProgressBar *ProgressBarChanging = nullptr;
    CooperativeThread *Thread_rekey = nullptr;

    PasswordFieldPair *currentPasswordPair() const { return m_pairCurrent; }

    // Handlers of its own; the rest are the password sheet's.
    void Event_Open();
    void TextFieldPasswordCurrentHidden_TextChange();
    void TextFieldPasswordCurrentReadable_TextChange();
    bool CanBtnPasswordShowHideCurrent_MouseDown(int x, int y);
    void CanBtnPasswordShowHideCurrent_MouseEnter();
    void CanBtnPasswordShowHideCurrent_MouseExit();
    void Timer_ShowHidePasswordCurrent_Action();
    void PushButtonSetPassword_Action() override;
    CoTask Thread_rekey_Run();

    // Refused while the change runs.
    void done(int result) override;

private:
    explicit winPasswordChange_MACOS_sheet(QWidget *parent);

    // Shows the change as under way (true) or gives the controls back.
    void showChanging(bool changing);
    void tellOutcome(PasswordRekey::Outcome outcome);

    PasswordFieldPair *m_pairCurrent = nullptr;
    std::function<QString()> m_storeRunUnderway;
    // The re-key the press handed over, until the thread takes it; then the
    // thread's, until its outcome is taken.
    std::unique_ptr<PasswordRekey::Rekey> m_rekey;
    std::shared_ptr<PasswordRekey::Rekey> m_handedOff;
    // The program never ends in the middle of a re-key (SQLCipher's cannot
    // be stopped halfway): its end waits for this.
    std::shared_ptr<WorkUnderway> m_control;
    bool m_changing = false;
    QList<QPointer<QWidget>> m_disabled;
    QPointer<QWidget> m_focusBeforeChange;
    QPointer<QWidget> m_closeAfterChange;
};
