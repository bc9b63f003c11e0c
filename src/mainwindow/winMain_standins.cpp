// Handlers of the main window whose behaviour comes with later parts of the
// program (import, export, upkeep). Until then they do nothing and leave
// every event to its control.

#include "mainwindow/winMain.h"

void winMain::TimerVacuum_Action() {}
