#pragma once

#include "StoreFixture.h"
#include "Waits.h"
#include "mainwindow/WindowFixture.h"

#include <QtTest>

// The main window over a real store: helpers to wait for the card display
// and to put cards in with the columns a test needs.

// Waits until the display thread has shown the card asked for last (its
// messages reach the window before the run counts as ended).
inline bool waitForCardShown(winMain *window)
{
    return QTest::qWaitFor([window] { return !window->Thread_CardDisplayRequestedID->isRunning(); }, StateWaitMs);
}

// Sets one column of a card.
inline void setCardColumn(StoreFixture &store, qint64 rowId, const QString &column, const QVariant &value)
{
    // The column comes from the test's own fixed list, never from input.
    store.db().execute(QStringLiteral("UPDATE cards SET %1 = ? WHERE rowID = ?;").arg(column), {value, rowId});
}

// Opens the main window afresh, as at the start of a run.
inline winMain *openFreshMainWindow(StoreFixture &store)
{
    closeMainWindow();
    store.app->setFirstRun(true);
    store.app->setFonts({});
    winMain *window = openMainWindow();
    if (window && !waitForCardShown(window))
        return nullptr;
    return window;
}
