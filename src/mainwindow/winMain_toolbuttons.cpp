// The looks of the tool buttons: the picture each shows as the pointer and
// the focus come and go. What a click or a key does belongs to the commands.

#include "mainwindow/winMain.h"

#include "app/App.h"
#include "mainwindow/ToolButtonLooks.h"
#include "platform/PictureCanvas.h"

namespace {

using ToolButtonLooks::Button;
using ToolButtonLooks::Event;

void showLook(const winMain &window, PictureCanvas *button, Button which, Event event)
{
    ToolButtonLooks::State state;
    state.enabled = button->isEnabled();
    state.cardDirty = App::exists() && App::instance().p_cardDirtyTF;
    state.holdsFocus = QString::compare(window.p_controlNameWithFocus, button->objectName(), Qt::CaseInsensitive) == 0;
    state.wrapMode = window.p_WrapTextTF;
    // Only the Save button reads the texts, and only for these two events.
    if (which == Button::Save && (event == Event::MouseExit || event == Event::FocusReceived))
        state.textsDiffer = QString::compare(window.p_cardOriginalText, window.p_cardNewText, Qt::CaseInsensitive) != 0;
    if (const QPixmap *picture = ToolButtonLooks::pictureFor(which, event, state))
        button->setBackdrop(picture);
}

void focusReceived(winMain &window, PictureCanvas *button, Button which)
{
    window.p_controlNameWithFocus = button->objectName();
    showLook(window, button, which, Event::FocusReceived);
}

void focusLost(winMain &window, PictureCanvas *button, Button which)
{
    window.p_controlNameWithFocus.clear();
    showLook(window, button, which, Event::FocusLost);
}

} // namespace

// An answer of the save/discard/cancel sheet belongs to the command that
// showed the sheet, which uses it once and clears it. The focus arriving on
// Import, Export or Delete asked nothing, so it carries out no answer: one
// still lying in App::p_saveRevertOrCancel is not replayed here.

void winMain::CanBtnCardAdd_MouseExit() { showLook(*this, CanBtnCardAdd, Button::CardAdd, Event::MouseExit); }
void winMain::CanBtnCardAdd_MouseEnter() { showLook(*this, CanBtnCardAdd, Button::CardAdd, Event::MouseEnter); }
void winMain::CanBtnCardAdd_FocusReceived() { focusReceived(*this, CanBtnCardAdd, Button::CardAdd); }
void winMain::CanBtnCardAdd_FocusLost() { focusLost(*this, CanBtnCardAdd, Button::CardAdd); }

void winMain::CanBtnCardDelete_MouseExit() { showLook(*this, CanBtnCardDelete, Button::CardDelete, Event::MouseExit); }
void winMain::CanBtnCardDelete_MouseEnter() { showLook(*this, CanBtnCardDelete, Button::CardDelete, Event::MouseEnter); }
void winMain::CanBtnCardDelete_FocusReceived() { focusReceived(*this, CanBtnCardDelete, Button::CardDelete); }
void winMain::CanBtnCardDelete_FocusLost() { focusLost(*this, CanBtnCardDelete, Button::CardDelete); }

void winMain::CanBtnSave_MouseEnter() { showLook(*this, CanBtnSave, Button::Save, Event::MouseEnter); }
void winMain::CanBtnSave_MouseExit() { showLook(*this, CanBtnSave, Button::Save, Event::MouseExit); }

void winMain::CanBtnSave_FocusReceived()
{
    focusReceived(*this, CanBtnSave, Button::Save);
    CanBtnSave->refreshNow();
}

void winMain::CanBtnSave_FocusLost()
{
    focusLost(*this, CanBtnSave, Button::Save);
    CanBtnSave->refreshNow();
}

void winMain::CanBtnExport_MouseEnter() { showLook(*this, CanBtnExport, Button::Export, Event::MouseEnter); }
void winMain::CanBtnExport_MouseExit() { showLook(*this, CanBtnExport, Button::Export, Event::MouseExit); }
void winMain::CanBtnExport_FocusReceived() { focusReceived(*this, CanBtnExport, Button::Export); }
void winMain::CanBtnExport_FocusLost() { focusLost(*this, CanBtnExport, Button::Export); }

void winMain::CanBtnImport_MouseEnter() { showLook(*this, CanBtnImport, Button::Import, Event::MouseEnter); }
void winMain::CanBtnImport_MouseExit() { showLook(*this, CanBtnImport, Button::Import, Event::MouseExit); }

void winMain::CanBtnImport_FocusReceived()
{
    focusReceived(*this, CanBtnImport, Button::Import);
    CanBtnImport->refreshNow();
}

void winMain::CanBtnImport_FocusLost() { focusLost(*this, CanBtnImport, Button::Import); }

void winMain::CanBtnWrapText_MouseEnter() { showLook(*this, CanBtnWrapText, Button::WrapText, Event::MouseEnter); }
void winMain::CanBtnWrapText_MouseExit() { showLook(*this, CanBtnWrapText, Button::WrapText, Event::MouseExit); }
void winMain::CanBtnWrapText_FocusReceived() { focusReceived(*this, CanBtnWrapText, Button::WrapText); }
void winMain::CanBtnWrapText_FocusLost() { focusLost(*this, CanBtnWrapText, Button::WrapText); }

void winMain::CanBtnFileInfo_MouseExit() { showLook(*this, CanBtnFileInfo, Button::FileInfo, Event::MouseExit); }
void winMain::CanBtnFileInfo_MouseEnter() { showLook(*this, CanBtnFileInfo, Button::FileInfo, Event::MouseEnter); }
void winMain::CanBtnFileInfo_FocusReceived() { focusReceived(*this, CanBtnFileInfo, Button::FileInfo); }
void winMain::CanBtnFileInfo_FocusLost() { focusLost(*this, CanBtnFileInfo, Button::FileInfo); }
