// The looks of the tool buttons: the picture each shows as the pointer and
// the focus come and go. What a click or a key does belongs to the commands.

#include "mainwindow/ToolButtons.h"

#include "app/App.h"
#include "cardview/CardEdits.h"
#include "mainwindow/ToolButtonLooks.h"
#include "mainwindow/winMain.h"
#include "platform/PictureCanvas.h"

namespace {

using ToolButtonLooks::Button;
using ToolButtonLooks::Event;

void showLook(const winMain &window, PictureCanvas *button, Button which, Event event)
{
    ToolButtonLooks::State state;
    state.enabled = button->isEnabled();
    state.cardDirty = App::exists() && App::instance().cardState().dirty();
    state.holdsFocus = QString::compare(window.controlNameWithFocus(), button->objectName(), Qt::CaseInsensitive) == 0;
    state.wrapMode = window.wrapText();
    // Only the Save button reads the texts, and only for these two events.
    if (which == Button::Save && (event == Event::MouseExit || event == Event::FocusReceived))
        state.textsDiffer = CardEdits::textsDiffer(window.cardOriginalText(), window.cardNewText());
    if (const QPixmap *picture = ToolButtonLooks::pictureFor(which, event, state))
        button->setBackdrop(picture);
}

void focusReceived(winMain &window, PictureCanvas *button, Button which)
{
    window.setControlNameWithFocus(button->objectName());
    showLook(window, button, which, Event::FocusReceived);
}

void focusLost(winMain &window, PictureCanvas *button, Button which)
{
    window.setControlNameWithFocus({});
    showLook(window, button, which, Event::FocusLost);
}

} // namespace

ToolButtons::ToolButtons(winMain &window)
    : QObject(&window)
    , w(window)
{
}

// An answer of the save/discard/cancel sheet belongs to the command that
// showed the sheet, which uses it once and clears it. The focus arriving on
// Import, Export or Delete asked nothing, so it carries out no answer: one
// still lying in App::saveRevertOrCancel() is not replayed here.

void ToolButtons::CanBtnCardAdd_MouseExit() { showLook(w, w.CanBtnCardAdd, Button::CardAdd, Event::MouseExit); }
void ToolButtons::CanBtnCardAdd_MouseEnter() { showLook(w, w.CanBtnCardAdd, Button::CardAdd, Event::MouseEnter); }
void ToolButtons::CanBtnCardAdd_FocusReceived() { focusReceived(w, w.CanBtnCardAdd, Button::CardAdd); }
void ToolButtons::CanBtnCardAdd_FocusLost() { focusLost(w, w.CanBtnCardAdd, Button::CardAdd); }

void ToolButtons::CanBtnCardDelete_MouseExit()
{
    showLook(w, w.CanBtnCardDelete, Button::CardDelete, Event::MouseExit);
}

void ToolButtons::CanBtnCardDelete_MouseEnter()
{
    showLook(w, w.CanBtnCardDelete, Button::CardDelete, Event::MouseEnter);
}

void ToolButtons::CanBtnCardDelete_FocusReceived() { focusReceived(w, w.CanBtnCardDelete, Button::CardDelete); }
void ToolButtons::CanBtnCardDelete_FocusLost() { focusLost(w, w.CanBtnCardDelete, Button::CardDelete); }

void ToolButtons::CanBtnSave_MouseEnter() { showLook(w, w.CanBtnSave, Button::Save, Event::MouseEnter); }
void ToolButtons::CanBtnSave_MouseExit() { showLook(w, w.CanBtnSave, Button::Save, Event::MouseExit); }

void ToolButtons::CanBtnSave_FocusReceived()
{
    focusReceived(w, w.CanBtnSave, Button::Save);
    w.CanBtnSave->refreshNow();
}

void ToolButtons::CanBtnSave_FocusLost()
{
    focusLost(w, w.CanBtnSave, Button::Save);
    w.CanBtnSave->refreshNow();
}

void ToolButtons::CanBtnExport_MouseEnter() { showLook(w, w.CanBtnExport, Button::Export, Event::MouseEnter); }
void ToolButtons::CanBtnExport_MouseExit() { showLook(w, w.CanBtnExport, Button::Export, Event::MouseExit); }
void ToolButtons::CanBtnExport_FocusReceived() { focusReceived(w, w.CanBtnExport, Button::Export); }
void ToolButtons::CanBtnExport_FocusLost() { focusLost(w, w.CanBtnExport, Button::Export); }

void ToolButtons::CanBtnImport_MouseEnter() { showLook(w, w.CanBtnImport, Button::Import, Event::MouseEnter); }
void ToolButtons::CanBtnImport_MouseExit() { showLook(w, w.CanBtnImport, Button::Import, Event::MouseExit); }

void ToolButtons::CanBtnImport_FocusReceived()
{
    focusReceived(w, w.CanBtnImport, Button::Import);
    w.CanBtnImport->refreshNow();
}

void ToolButtons::CanBtnImport_FocusLost() { focusLost(w, w.CanBtnImport, Button::Import); }

void ToolButtons::CanBtnWrapText_MouseEnter() { showLook(w, w.CanBtnWrapText, Button::WrapText, Event::MouseEnter); }
void ToolButtons::CanBtnWrapText_MouseExit() { showLook(w, w.CanBtnWrapText, Button::WrapText, Event::MouseExit); }
void ToolButtons::CanBtnWrapText_FocusReceived() { focusReceived(w, w.CanBtnWrapText, Button::WrapText); }
void ToolButtons::CanBtnWrapText_FocusLost() { focusLost(w, w.CanBtnWrapText, Button::WrapText); }

void ToolButtons::CanBtnFileInfo_MouseExit() { showLook(w, w.CanBtnFileInfo, Button::FileInfo, Event::MouseExit); }
void ToolButtons::CanBtnFileInfo_MouseEnter() { showLook(w, w.CanBtnFileInfo, Button::FileInfo, Event::MouseEnter); }
void ToolButtons::CanBtnFileInfo_FocusReceived() { focusReceived(w, w.CanBtnFileInfo, Button::FileInfo); }
void ToolButtons::CanBtnFileInfo_FocusLost() { focusLost(w, w.CanBtnFileInfo, Button::FileInfo); }
