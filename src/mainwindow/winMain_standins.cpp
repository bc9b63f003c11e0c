// Handlers of the main window whose behaviour comes with later parts of the
// program (search, card display, fonts, import, export, upkeep, tool-button
// looks). Until then they do nothing and leave every event to its control.

#include "mainwindow/winMain.h"

void winMain::sliderFontSize_ValueChanged() {}
bool winMain::sliderFontSize_KeyDown(const QString &) { return false; }
void winMain::sliderFontSize_Open() {}
void winMain::BevelButtonFindExact_Action() {}
bool winMain::BevelButtonFindExact_KeyDown(const QString &) { return false; }
void winMain::BevelButtonFindExact_GotFocus() {}
bool winMain::cardTextFieldFind_KeyDown(const QString &) { return false; }
void winMain::cardTextFieldFind_GotFocus() {}
CoTask winMain::Thread_ImportFiles_Run() { co_return; }
void winMain::Thread_ImportFiles_UserInterfaceUpdate(const QList<UpdateMessage> &) {}
void winMain::TimerVacuum_Action() {}
void winMain::TextFieldFontSelected_TextChange() {}
bool winMain::TextFieldFontSelected_KeyDown(const QString &) { return false; }
bool winMain::TextFieldFontSelected_MouseDown(int, int) { return false; }
void winMain::TextFieldFontSelected_LostFocus() {}
void winMain::TextFieldFontSelected_GotFocus() {}
bool winMain::CanBtnListboxFontsArrow_MouseDown(int, int) { return false; }
void winMain::CanBtnListboxFontsArrow_MouseEnter() {}
void winMain::CanBtnListboxFontsArrow_MouseExit() {}
void winMain::CanBtnListboxFontsArrow_Opening() {}
void winMain::CanBtnListboxFontsArrow_FocusReceived() {}
void winMain::CanBtnListboxFontsArrow_FocusLost() {}
void winMain::Timer_findFont_Action() {}
bool winMain::CanBtnCardAdd_MouseDown(int, int) { return false; }
void winMain::CanBtnCardAdd_MouseExit() {}
void winMain::CanBtnCardAdd_MouseEnter() {}
bool winMain::CanBtnCardAdd_KeyDown(const QString &) { return false; }
void winMain::CanBtnCardAdd_FocusReceived() {}
void winMain::CanBtnCardAdd_FocusLost() {}
bool winMain::CanBtnCardDelete_MouseDown(int, int) { return false; }
void winMain::CanBtnCardDelete_MouseExit() {}
void winMain::CanBtnCardDelete_MouseEnter() {}
bool winMain::CanBtnCardDelete_KeyDown(const QString &) { return false; }
void winMain::CanBtnCardDelete_FocusReceived() {}
void winMain::CanBtnCardDelete_FocusLost() {}
bool winMain::CanBtnSave_MouseDown(int, int) { return false; }
void winMain::CanBtnSave_MouseEnter() {}
void winMain::CanBtnSave_MouseExit() {}
bool winMain::CanBtnSave_KeyDown(const QString &) { return false; }
void winMain::CanBtnSave_FocusReceived() {}
void winMain::CanBtnSave_FocusLost() {}
void winMain::CanBtnExport_MouseEnter() {}
void winMain::CanBtnExport_MouseExit() {}
bool winMain::CanBtnExport_MouseDown(int, int) { return false; }
bool winMain::CanBtnExport_KeyDown(const QString &) { return false; }
void winMain::CanBtnExport_FocusReceived() {}
void winMain::CanBtnExport_FocusLost() {}
void winMain::CanBtnImport_MouseEnter() {}
void winMain::CanBtnImport_MouseExit() {}
bool winMain::CanBtnImport_MouseDown(int, int) { return false; }
bool winMain::CanBtnImport_KeyDown(const QString &) { return false; }
void winMain::CanBtnImport_FocusReceived() {}
void winMain::CanBtnImport_FocusLost() {}
void winMain::CanBtnWrapText_MouseEnter() {}
bool winMain::CanBtnWrapText_MouseDown(int, int) { return false; }
void winMain::CanBtnWrapText_MouseExit() {}
bool winMain::CanBtnWrapText_KeyDown(const QString &) { return false; }
void winMain::CanBtnWrapText_FocusReceived() {}
void winMain::CanBtnWrapText_FocusLost() {}
void winMain::cardDataTextAreaWrapNoWrap_TextChange() {}
bool winMain::cardDataTextAreaWrapNoWrap_KeyDown(const QString &) { return false; }
void winMain::cardDataTextAreaWrapNoWrap_DropObject(const QStringList &) {}
void winMain::cardDataTextAreaWrapNoWrap_Open() {}
void winMain::cardDataTextAreaWrapNoWrap_GotFocus() {}
CoTask winMain::Thread_CardDisplayRequestedID_Run() { co_return; }
void winMain::Thread_CardDisplayRequestedID_UserInterfaceUpdate(const QList<UpdateMessage> &) {}
bool winMain::CanBtnFileInfo_MouseDown(int, int) { return false; }
void winMain::CanBtnFileInfo_MouseExit() {}
void winMain::CanBtnFileInfo_MouseEnter() {}
bool winMain::CanBtnFileInfo_KeyDown(const QString &) { return false; }
void winMain::CanBtnFileInfo_FocusReceived() {}
void winMain::CanBtnFileInfo_FocusLost() {}
bool winMain::ListboxSearchResults_KeyDown(const QString &) { return false; }
void winMain::ListboxSearchResults_GotFocus() {}
void winMain::ListboxSearchResults_Open() {}
bool winMain::ListboxSearchResults_HeaderPressed(int) { return false; }
bool winMain::ListboxSearchResults_CellDoubleClick(int, int) { return false; }
void winMain::ListboxSearchResults_DropObject(const QStringList &) {}
void winMain::ListboxSearchResults_LostFocus() {}
bool winMain::ListboxSearchResults_CellClick(int, int, int, int) { return false; }
bool winMain::ListboxSearchResults_PageUp() { return false; }
bool winMain::ListboxSearchResults_PageDown() { return false; }
void winMain::ListboxSearchResults_ColumnResize(int) {}
void winMain::cardDataTextAreaWrap_TextChange() {}
bool winMain::cardDataTextAreaWrap_KeyDown(const QString &) { return false; }
void winMain::cardDataTextAreaWrap_DropObject(const QStringList &) {}
void winMain::cardDataTextAreaWrap_Open() {}
void winMain::cardDataTextAreaWrap_GotFocus() {}
void winMain::TimerSearchRowSelected_Action() {}
void winMain::cardDataGroupBoxFileInfo_DropObject(const QStringList &) {}
bool winMain::cardDataGroupBoxFileInfo_MouseDown(int, int) { return false; }
void winMain::cardDataGroupBoxFileInfo_Open() {}
bool winMain::LabelFilename_MouseDown(int, int) { return false; }
void winMain::Timer_highlightRow_Action() {}
CoTask winMain::Thread_cardSliderRealTime_Run() { co_return; }
void winMain::Thread_cardSliderRealTime_UserInterfaceUpdate(const QList<UpdateMessage> &) {}
void winMain::Timer_callThread_cardSliderRealTime_Action() {}
void winMain::sliderCardNumber_Open() {}
void winMain::sliderCardNumber_ValueChanged() {}
bool winMain::sliderCardNumber_KeyDown(const QString &) { return false; }
void winMain::sliderCardNumber_MouseEnter() {}
void winMain::sliderCardNumber_MouseExit() {}
void winMain::sliderCardNumber_GotFocus() {}
void winMain::sliderCardNumber_LostFocus() {}
void winMain::ListboxFonts_LostFocus() {}
bool winMain::ListboxFonts_CellDoubleClick(int, int) { return false; }
void winMain::ListboxFonts_SelectionChanged() {}
bool winMain::ListboxFonts_KeyDown(const QString &) { return false; }
CoTask winMain::Thread_vacuum_Run() { co_return; }
