#pragma once

#include <QObject>

class winMain;

// The looks of the main window's tool buttons: the picture each shows as the
// pointer and the focus come and go. What a click or a key on a button does
// belongs to the part of the program that owns its command.
class ToolButtons : public QObject
{
    Q_OBJECT

public:
    explicit ToolButtons(winMain &window); // QObject parent: the window

    void CanBtnCardAdd_MouseEnter();
    void CanBtnCardAdd_MouseExit();
    void CanBtnCardAdd_FocusReceived();
    void CanBtnCardAdd_FocusLost();
    void CanBtnCardDelete_MouseEnter();
    void CanBtnCardDelete_MouseExit();
    void CanBtnCardDelete_FocusReceived();
    void CanBtnCardDelete_FocusLost();
    void CanBtnSave_MouseEnter();
    void CanBtnSave_MouseExit();
    void CanBtnSave_FocusReceived();
    void CanBtnSave_FocusLost();
    void CanBtnExport_MouseEnter();
    void CanBtnExport_MouseExit();
    void CanBtnExport_FocusReceived();
    void CanBtnExport_FocusLost();
    void CanBtnImport_MouseEnter();
    void CanBtnImport_MouseExit();
    void CanBtnImport_FocusReceived();
    void CanBtnImport_FocusLost();
    void CanBtnWrapText_MouseEnter();
    void CanBtnWrapText_MouseExit();
    void CanBtnWrapText_FocusReceived();
    void CanBtnWrapText_FocusLost();
    void CanBtnFileInfo_MouseEnter();
    void CanBtnFileInfo_MouseExit();
    void CanBtnFileInfo_FocusReceived();
    void CanBtnFileInfo_FocusLost();

private:
    winMain &w;
};
