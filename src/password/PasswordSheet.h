#pragma once

#include "password/PasswordRules.h"

#include "platform/Sheet.h"
#include <QList>
#include <QString>

#include <functional>

class ModeTimer;
class PasswordFieldPair;
class PictureCanvas;
class QLabel;
class QLineEdit;
class QPushButton;
class SheetTitleStrip;

// What the two password sheets (the creation sheet and the change sheet)
// share: the new password and its confirmation, each a masked and a plain
// field with an eye button; the six rule labels and the check that colours
// them 125 ms after the last change; Set Password, enabled only by a check
// that found every rule holding; Cancel; the keys; and the wiping of
// everything typed at every close.
//
// Each sheet creates the controls in its own order and places them, then
// calls connectSharedHandlers(). Its Set Password is its own.
class PasswordSheet : public Sheet
{
    Q_OBJECT

public:
    static constexpr int PeriodMs = 125;

    ~PasswordSheet() override;

    // The new password and its confirmation exactly as typed; nothing else
    // holds them, and they are wiped when the sheet closes.
    QString p_pwnew;
    QString p_pwconfirm;

    // Controls both sheets have.
    SheetTitleStrip *RectangleBackgroundTitle = nullptr;
    QLabel *LabelTitle = nullptr;
    QLineEdit *TextFieldPasswordNewHidden = nullptr;
    QLineEdit *TextFieldPasswordNewReadable = nullptr;
    QLabel *LabelNewPassword = nullptr;
    QLineEdit *TextFieldPasswordConfirmHidden = nullptr;
    QLineEdit *TextFieldPasswordConfirmReadable = nullptr;
    QLabel *LabelNewPasswordConfirm = nullptr;
    QPushButton *PushButtonSetPassword = nullptr;
    QPushButton *PushButtonCancel = nullptr;
    QLabel *LabelPasswordLength = nullptr;
    QLabel *LabelPasswordCaseUpper = nullptr;
    QLabel *LabelPasswordCaseLower = nullptr;
    QLabel *LabelPasswordNumber = nullptr;
    QLabel *LabelPasswordSpecialCharacter = nullptr;
    QLabel *LabelPasswordConfirmNewPassword = nullptr;
    ModeTimer *Timer_ValidatePasswords = nullptr;
    PictureCanvas *CanBtnPasswordShowHideNew = nullptr;
    ModeTimer *Timer_ShowHidePasswordNew = nullptr;
    PictureCanvas *CanBtnPasswordShowHideConfirm = nullptr;
    ModeTimer *Timer_ShowHidePasswordConfirm = nullptr;

    PasswordFieldPair *newPasswordPair() const { return m_pairNew; }
    PasswordFieldPair *confirmPasswordPair() const { return m_pairConfirm; }
    QLabel *ruleLabel(PasswordRules::Rule rule) const;

    // The message for a new password with white space at either end.
    static QString spaceMessage();

    // Handlers.
    bool Event_KeyDown(const QString &key) override;
    void TextFieldPasswordNewHidden_TextChange();
    void TextFieldPasswordNewReadable_TextChange();
    void TextFieldPasswordConfirmHidden_TextChange();
    void TextFieldPasswordConfirmReadable_TextChange();
    void Timer_ValidatePasswords_Action();
    bool CanBtnPasswordShowHideNew_MouseDown(int x, int y);
    void CanBtnPasswordShowHideNew_MouseEnter();
    void CanBtnPasswordShowHideNew_MouseExit();
    void Timer_ShowHidePasswordNew_Action();
    bool CanBtnPasswordShowHideConfirm_MouseDown(int x, int y);
    void CanBtnPasswordShowHideConfirm_MouseEnter();
    void CanBtnPasswordShowHideConfirm_MouseExit();
    void Timer_ShowHidePasswordConfirm_Action();
    virtual void PushButtonSetPassword_Action() = 0;
    void PushButtonCancel_Action();

    // Every close stops what is armed and empties every field and property.
    void done(int result) override;

protected:
    PasswordSheet(QWidget *parent, Qt::WindowFlags flags);

    // Control makers; each control gets its name as its objectName.
    QLineEdit *makeField(const QString &name, const QRect &geometry);
    QLabel *makeLabel(const QString &name, const QString &text, const QRect &geometry, Qt::Alignment alignment);
    // A bold rule label at left 163, 189 × 20, in the design colour.
    QLabel *makeRuleLabel(const QString &name, const QString &text, int top);
    // The sheet's keys decide what Return and Enter press.
    QPushButton *makeButton(const QString &name, const QString &caption, const QRect &geometry);
    ModeTimer *makeTimer(const QString &name);
    PictureCanvas *makeEyeButton(const QString &name, const QRect &geometry);
    // A field pair of controls already made. Every pair of the sheet is
    // emptied, and its switch stopped, when the sheet closes.
    PasswordFieldPair *makePair(QLineEdit *masked, QLineEdit *plain, PictureCanvas *eyeButton, ModeTimer *switchTimer);
    // Hooks an eye button's pointer events to its handlers.
    static void hookEyeButton(PictureCanvas *eyeButton, std::function<bool(int, int)> mouseDown,
                              std::function<void()> mouseEnter, std::function<void()> mouseExit);

    // Once every shared control exists: makes the new-password and
    // confirmation pairs and hooks the handlers of their fields, eye buttons
    // and timers, of the check and of both push buttons. Esc is the
    // sheet's own key; Return and Enter press the focused button, otherwise
    // Set Password, and only while it is enabled.
    void connectSharedHandlers();

private:
    void passwordTextChanged(PasswordFieldPair *pair, QLineEdit *field, QString &property);

    PasswordFieldPair *m_pairNew = nullptr;
    PasswordFieldPair *m_pairConfirm = nullptr;
    QList<PasswordFieldPair *> m_pairs;
};
