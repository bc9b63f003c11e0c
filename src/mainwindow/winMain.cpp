#include "mainwindow/winMain.h"

namespace {
winMain *g_winMain = nullptr;
}

winMain *winMain::instance()
{
    if (!g_winMain)
        g_winMain = new winMain;
    return g_winMain;
}

bool winMain::hasInstance()
{
    return g_winMain != nullptr;
}

winMain::winMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("winMain"));
    setWindowTitle(QStringLiteral("Tavrel"));
    resize(640, 400);
}

winMain::~winMain()
{
    if (g_winMain == this)
        g_winMain = nullptr;
}
