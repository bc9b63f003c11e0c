// Handlers of the main window whose behaviour comes with later parts of the
// program (search, card display, fonts, import, export, upkeep). Until then
// they do nothing and leave every event to its control.

#include "mainwindow/winMain.h"

CoTask winMain::Thread_ImportFiles_Run() { co_return; }
void winMain::Thread_ImportFiles_UserInterfaceUpdate(const QList<UpdateMessage> &) {}
void winMain::TimerVacuum_Action() {}
bool winMain::CanBtnCardAdd_MouseDown(int, int) { return false; }
bool winMain::CanBtnCardAdd_KeyDown(const QString &) { return false; }
bool winMain::CanBtnCardDelete_MouseDown(int, int) { return false; }
bool winMain::CanBtnCardDelete_KeyDown(const QString &) { return false; }
bool winMain::CanBtnSave_MouseDown(int, int) { return false; }
bool winMain::CanBtnSave_KeyDown(const QString &) { return false; }
bool winMain::CanBtnExport_MouseDown(int, int) { return false; }
bool winMain::CanBtnExport_KeyDown(const QString &) { return false; }
bool winMain::CanBtnImport_MouseDown(int, int) { return false; }
bool winMain::CanBtnImport_KeyDown(const QString &) { return false; }
void winMain::cardDataTextAreaWrapNoWrap_TextChange() {}
bool winMain::cardDataTextAreaWrapNoWrap_KeyDown(const QString &) { return false; }
void winMain::cardDataTextAreaWrapNoWrap_DropObject(const QStringList &) {}
void winMain::cardDataTextAreaWrapNoWrap_Open() {}
void winMain::cardDataTextAreaWrapNoWrap_GotFocus() {}
bool winMain::CanBtnFileInfo_MouseDown(int, int) { return false; }
bool winMain::CanBtnFileInfo_KeyDown(const QString &) { return false; }
bool winMain::ListboxSearchResults_CellDoubleClick(int, int) { return false; }
void winMain::ListboxSearchResults_DropObject(const QStringList &) {}
void winMain::cardDataTextAreaWrap_TextChange() {}
bool winMain::cardDataTextAreaWrap_KeyDown(const QString &) { return false; }
void winMain::cardDataTextAreaWrap_DropObject(const QStringList &) {}
void winMain::cardDataTextAreaWrap_Open() {}
void winMain::cardDataTextAreaWrap_GotFocus() {}
void winMain::cardDataGroupBoxFileInfo_DropObject(const QStringList &) {}
bool winMain::cardDataGroupBoxFileInfo_MouseDown(int, int) { return false; }
void winMain::cardDataGroupBoxFileInfo_Open() {}
bool winMain::LabelFilename_MouseDown(int, int) { return false; }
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
CoTask winMain::Thread_vacuum_Run() { co_return; }

// Methods that the menu commands call.
void winMain::m_cardAddNew() {}
void winMain::mCardShowDirtyOrClean() {}
void winMain::m_cardDeleteSingleCard() {}
void winMain::m_cardFileInfoShow() {}
void winMain::m_filesImport() {}
void winMain::m_filesExport() {}
void winMain::m_cardDataUpdate(const QString &) {}
void winMain::m_filesExportToOriginalLocation() {}
