#pragma once

#include "password/PasswordSheet.h"

// The sheet that sets the first password, before the store is created. It
// takes the new password twice, checks the rules while it is typed and, on
// Set Password, keys the unconnected App::db() (made when there is none)
// with its digest, which App::password() then gives. Cancel and Esc close it
// with nothing stored.
//
// Shown with Dialogs::execSheet, which returns once it has closed. Closing
// wipes everything typed, so a closed sheet holds no password.
class winPasswordCreate_MACOS_sheet : public PasswordSheet
{
    Q_OBJECT

public:
    static constexpr int Width = 515;
    static constexpr int Height = 289;

    explicit winPasswordCreate_MACOS_sheet(QWidget *parent = nullptr);

    // Handlers of its own; the rest are the password sheet's.
    void Event_Open();
    void PushButtonSetPassword_Action() override;
};
