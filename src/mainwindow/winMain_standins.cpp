// Handlers of the main window whose behaviour comes with later parts of the
// program (import, export, upkeep). Until then they do nothing and leave
// every event to its control.

#include "mainwindow/winMain.h"

CoTask winMain::Thread_ImportFiles_Run() { co_return; }
void winMain::Thread_ImportFiles_UserInterfaceUpdate(const QList<UpdateMessage> &) {}
void winMain::TimerVacuum_Action() {}
bool winMain::CanBtnCardDelete_MouseDown(int, int) { return false; }
bool winMain::CanBtnCardDelete_KeyDown(const QString &) { return false; }
bool winMain::CanBtnExport_MouseDown(int, int) { return false; }
bool winMain::CanBtnExport_KeyDown(const QString &) { return false; }
bool winMain::CanBtnImport_MouseDown(int, int) { return false; }
bool winMain::CanBtnImport_KeyDown(const QString &) { return false; }
void winMain::cardDataTextAreaWrapNoWrap_DropObject(const QStringList &) {}
void winMain::cardDataTextAreaWrapNoWrap_Open() {}
bool winMain::ListboxSearchResults_CellDoubleClick(int, int) { return false; }
void winMain::ListboxSearchResults_DropObject(const QStringList &) {}
void winMain::cardDataTextAreaWrap_DropObject(const QStringList &) {}
void winMain::cardDataTextAreaWrap_Open() {}
void winMain::cardDataGroupBoxFileInfo_DropObject(const QStringList &) {}
void winMain::cardDataGroupBoxFileInfo_Open() {}
bool winMain::LabelFilename_MouseDown(int, int) { return false; }
CoTask winMain::Thread_vacuum_Run() { co_return; }

// Methods that the menu commands call.
void winMain::m_cardDeleteSingleCard() {}
void winMain::m_filesImport() {}
void winMain::m_filesExport() {}
void winMain::m_filesExportToOriginalLocation() {}

// The change-file-name sheet comes with export.
void winMain::showChangeFileNameSheet() {}
