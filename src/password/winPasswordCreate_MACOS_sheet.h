#pragma once

#include "password/PasswordRules.h"

#include <QDialog>
#include <QString>

class ModeTimer;
class PasswordFieldPair;
class PictureCanvas;
class QLabel;
class QLineEdit;
class QPushButton;
class SheetTitleStrip;

// The sheet that sets the first password, before the store is created. It
// takes the new password twice, checks the rules while it is typed and, on
// Set Password, puts the digest into App::p_password and keys the
// unconnected App::p_db with it. Cancel and Esc close it with nothing stored.
//
// Shown with Dialogs::execSheet, which returns once it has closed. Closing
// wipes everything typed, so a closed sheet holds no password.
class winPasswordCreate_MACOS_sheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Width = 515;
    static constexpr int Height = 289;

    explicit winPasswordCreate_MACOS_sheet(QWidget *parent = nullptr);
    ~winPasswordCreate_MACOS_sheet() override;

    // The new password and its confirmation exactly as typed; nothing else
    // holds them, and they are wiped when the sheet closes.
    QString p_pwnew;
    QString p_pwconfirm;

    // Controls, in creation order.
    SheetTitleStrip *RectangleBackgroundTitle;
    QLabel *LabelTitle;
    QLineEdit *TextFieldPasswordNewHidden;
    QLabel *LabelNewPassword;
    QLineEdit *TextFieldPasswordConfirmHidden;
    QLabel *LabelNewPasswordConfirm;
    QPushButton *PushButtonSetPassword;
    QLabel *LabelPasswordLength;
    QLabel *LabelPasswordCaseUpper;
    QLabel *LabelPasswordCaseLower;
    QLabel *LabelPasswordNumber;
    QLabel *LabelPasswordSpecialCharacter;
    QLabel *LabelPasswordConfirmNewPassword;
    ModeTimer *Timer_ValidatePasswords;
    QLineEdit *TextFieldPasswordNewReadable;
    QLineEdit *TextFieldPasswordConfirmReadable;
    PictureCanvas *CanBtnPasswordShowHideNew;
    ModeTimer *Timer_ShowHidePasswordNew;
    ModeTimer *Timer_ShowHidePasswordConfirm;
    PictureCanvas *CanBtnPasswordShowHideConfirm;
    QPushButton *PushButtonCancel;

    PasswordFieldPair *newPasswordPair() const { return m_pairNew; }
    PasswordFieldPair *confirmPasswordPair() const { return m_pairConfirm; }
    QLabel *ruleLabel(PasswordRules::Rule rule) const;

    // Handlers.
    void Event_Open();
    bool Event_KeyDown(const QString &key);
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
    void PushButtonSetPassword_Action();
    void PushButtonCancel_Action();

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *makeField(const QString &name, int left, int top);
    QLabel *makeRuleLabel(const QString &name, const QString &text, int top);
    void passwordTextChanged(PasswordFieldPair *pair, QLineEdit *field, QString &property);

    PasswordFieldPair *m_pairNew = nullptr;
    PasswordFieldPair *m_pairConfirm = nullptr;
};
