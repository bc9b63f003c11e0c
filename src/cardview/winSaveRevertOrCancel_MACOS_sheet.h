#pragma once

#include "platform/Sheet.h"

#include <QString>

class CardEditor;
class QLabel;
class QPushButton;
class SheetTitleStrip;

// "Save Changes or Cancel": asks what to do with the shown card's unsaved
// changes. A new sheet for every asking, window-modal on the main window,
// shown by Show() which returns once it has closed. Its buttons leave the
// answer in App::saveRevertOrCancel() ("save", "revert", "cancel") and carry
// it out through CardEditor::m_saveRevertOrCancelAction before the sheet
// closes; Esc closes it with no answer. No button is the default: Return and
// Enter act only on the focused button.
class winSaveRevertOrCancel_MACOS_sheet : public Sheet
{
    Q_OBJECT

public:
    static constexpr int Width = 408;
    static constexpr int Height = 94;

    winSaveRevertOrCancel_MACOS_sheet(CardEditor &editor, QWidget *window);

    // Shows a new sheet on the window and waits until it has closed.
    static void Show(CardEditor &editor, QWidget *window);

    QPushButton *PushButtonSave = nullptr;
    QPushButton *PushButtonDiscardChanges = nullptr;
    QPushButton *PushButtonCancel = nullptr;
    SheetTitleStrip *WndowTitleRectangleBackground = nullptr;
    QLabel *WindowTitleLabel = nullptr;

    void Event_Open();
    bool Event_KeyDown(const QString &key) override;
    void PushButtonSave_Action();
    void PushButtonDiscardChanges_Action();
    void PushButtonCancel_Action();
    bool PushButtonSave_KeyDown(const QString &key);
    bool PushButtonDiscardChanges_KeyDown(const QString &key);
    bool PushButtonCancel_KeyDown(const QString &key);

private:
    void answer(const QString &value, bool carryOut);

    CardEditor &m_editor;
};
