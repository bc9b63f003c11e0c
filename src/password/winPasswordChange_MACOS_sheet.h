#pragma once

#include "password/PasswordSheet.h"

#include <functional>

// The sheet that changes the password of the open store (File > Password).
// The current password is typed once and the new one twice; Set Password,
// enabled only while the new password meets the rules, verifies the current
// password, re-keys the store and keeps the new digest only once the store
// has been reopened with the new key. Cancel / Close and Esc close it with
// nothing changed. At most one exists; every close destroys it with all that
// was typed, and the next File > Password builds a fresh one.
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

private:
    explicit winPasswordChange_MACOS_sheet(QWidget *parent);

    PasswordFieldPair *m_pairCurrent = nullptr;
    std::function<QString()> m_storeRunUnderway;
};
