// Handlers of the main window whose behaviour comes with later parts of the
// program (import, export, upkeep). Until then they do nothing and leave
// every event to its control.

#include "mainwindow/winMain.h"

void winMain::TimerVacuum_Action() {}
bool winMain::CanBtnCardDelete_MouseDown(int, int) { return false; }
bool winMain::CanBtnCardDelete_KeyDown(const QString &) { return false; }
CoTask winMain::Thread_vacuum_Run() { co_return; }

// Methods that the menu commands call.
void winMain::m_cardDeleteSingleCard() {}
