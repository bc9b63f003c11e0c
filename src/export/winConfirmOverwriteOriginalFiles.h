#pragma once

#include "platform/Sheet.h"
#include <QString>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class SheetTitleStrip;

// The last guard before cards are written over their original files: its
// answer is exec()'s result, Accepted only through "OVERWRITE MY FILES",
// which is enabled only while "ERASE ORIGINAL FILES" stands typed exactly.
// Neither button is a default button: Return and Enter never answer. Each
// showing is a new window, made by the sheet that asks and deleted after.
class winConfirmOverwriteOriginalFiles : public Sheet
{
    Q_OBJECT

public:
    static constexpr int Width = 434;
    static constexpr int Height = 284;

    explicit winConfirmOverwriteOriginalFiles(QWidget *over);

    // The phrase to type, letter case and blanks included.
    static QString phrase() { return QStringLiteral("ERASE ORIGINAL FILES"); }

    // Controls, in creation order.
    QWidget *WndowWarningBackgroundInstructions = nullptr;
    QLabel *WindowWarningBackground = nullptr;
    QPushButton *PushButtonOVERWRITE = nullptr;
    QPushButton *PushButtonCancel = nullptr;
    QLineEdit *TextFieldConfirm = nullptr;
    SheetTitleStrip *WndowTitleRectangleBackground = nullptr;
    QLabel *WindowTitleLabel = nullptr;
    QLabel *Label1 = nullptr;

    // Handlers.
    void PushButtonOVERWRITE_Action();
    void PushButtonCancel_Action();
    void TextFieldConfirm_TextChange();
    bool TextFieldConfirm_KeyDown(const QString &key);
    void Event_Open();
    bool Event_KeyDown(const QString &key) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
};
