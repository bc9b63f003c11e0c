#pragma once

#include "mainwindow/winMain.h"
#include "search/SearchPane.h"

#include <QTest>

// A search with words shows its rows when its worker connections are done:
// tests that read the list after one wait for it here.
inline bool waitForSearch(const winMain &window, int timeoutMs = 20000)
{
    return QTest::qWaitFor([&window] { return !window.searchPane()->searching(); }, timeoutMs);
}
