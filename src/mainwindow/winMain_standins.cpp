// Handlers of the main window whose behaviour comes with later parts of the
// program (search, card display, fonts, import, export, upkeep). Until then
// they do nothing and leave every event to its control.

#include "mainwindow/winMain.h"

void winMain::sliderFontSize_ValueChanged() {}
bool winMain::sliderFontSize_KeyDown(const QString &) { return false; }
void winMain::sliderFontSize_Open() {}
void winMain::BevelButtonFindExact_Action() {}
bool winMain::BevelButtonFindExact_KeyDown(const QString &) { return false; }
void winMain::BevelButtonFindExact_GotFocus() {}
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
bool winMain::CanBtnCardAdd_KeyDown(const QString &) { return false; }
bool winMain::CanBtnCardDelete_MouseDown(int, int) { return false; }
bool winMain::CanBtnCardDelete_KeyDown(const QString &) { return false; }
bool winMain::CanBtnSave_MouseDown(int, int) { return false; }
bool winMain::CanBtnSave_KeyDown(const QString &) { return false; }
bool winMain::CanBtnImport_MouseDown(int, int) { return false; }
bool winMain::CanBtnImport_KeyDown(const QString &) { return false; }
bool winMain::CanBtnWrapText_MouseDown(int, int) { return false; }
bool winMain::CanBtnWrapText_KeyDown(const QString &) { return false; }
void winMain::cardDataTextAreaWrapNoWrap_TextChange() {}
bool winMain::cardDataTextAreaWrapNoWrap_KeyDown(const QString &) { return false; }
void winMain::cardDataTextAreaWrapNoWrap_DropObject(const QStringList &) {}
void winMain::cardDataTextAreaWrapNoWrap_Open() {}
void winMain::cardDataTextAreaWrapNoWrap_GotFocus() {}
bool winMain::CanBtnFileInfo_MouseDown(int, int) { return false; }
bool winMain::CanBtnFileInfo_KeyDown(const QString &) { return false; }
bool winMain::ListboxSearchResults_KeyDown(const QString &) { return false; }
void winMain::ListboxSearchResults_GotFocus() {}
void winMain::ListboxSearchResults_Open() {}
bool winMain::ListboxSearchResults_HeaderPressed(int) { return false; }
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

// Methods that the menu commands call.
void winMain::m_cardAddNew() {}
void winMain::mFindWordsExactPhrase() {}
void winMain::mCardShowDirtyOrClean() {}
void winMain::m_cardDeleteSingleCard() {}
void winMain::m_cardFileInfoShow() {}
void winMain::m_filesImport() {}
void winMain::m_cardDataUpdate(const QString &) {}
void winMain::m_filesExportToOriginalLocation() {}
