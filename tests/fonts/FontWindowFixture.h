#pragma once

#include "CardWindowFixture.h"

#include "fonts/FontListModel.h"
#include "platform/Database.h"
#include "platform/ModeTimer.h"

#include <QApplication>
#include <QtTest>

#include <memory>

// The main window over a real store, shown and active (so that the focus
// moves as it does for the user), for the font controls' tests.

inline winMain *openActiveFontWindow(StoreFixture &store)
{
    winMain *window = openFreshMainWindow(store);
    if (!window)
        return nullptr;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    return window;
}

// The font tests' store: the first run's, with one small card more.
inline std::unique_ptr<StoreFixture> storeWithOneCard()
{
    auto store = std::make_unique<StoreFixture>();
    if (store->ok)
        store->addCard(QStringLiteral("a.txt"), QStringLiteral("/home/me/a.txt"), "a card");
    return store;
}

inline QString storedSetting(StoreFixture &store, const QString &name)
{
    return store.db().selectValue(QStringLiteral("SELECT value FROM parameters WHERE name = ?;"), {name});
}

inline void setStoredSetting(StoreFixture &store, const QString &name, const QString &value)
{
    store.db().execute(QStringLiteral("UPDATE parameters SET value = ? WHERE name = ?;"), {value, name});
}

// Waits for the layout that a change asked for (150 ms after it).
inline bool waitForLayout(winMain *window)
{
    return QTest::qWaitFor([window] { return !window->Timer_SetFontSize->isArmed(); }, 2000);
}

// The focused control's name, or "none".
inline QString focusedName()
{
    QWidget *focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QStringLiteral("none");
}

// The font list filled with names of the test's own, none of them needing
// to be installed: twenty rows, one name with an apostrophe, two that share
// a prefix (the longer one first).
inline const QStringList &testFontNames()
{
    static const QStringList names = {
        QStringLiteral("Amber Sans"),     QStringLiteral("Basalt Serif"), QStringLiteral("Cinder Mono"),
        QStringLiteral("Delta Grotesk"),  QStringLiteral("Delta"),        QStringLiteral("Ember"),
        QStringLiteral("Fjord Book"),     QStringLiteral("Glacier"),      QStringLiteral("Harbor Text"),
        QStringLiteral("Island"),         QStringLiteral("Juniper's Hand"), QStringLiteral("Kestrel"),
        QStringLiteral("Lagoon"),         QStringLiteral("Meadow"),       QStringLiteral("Nectar"),
        QStringLiteral("Onyx"),           QStringLiteral("Pebble"),       QStringLiteral("Quartz"),
        QStringLiteral("River"),          QStringLiteral("Sable"),
    };
    return names;
}

inline void fillTestFonts(winMain *window)
{
    window->fontsModel()->deleteAllRows();
    for (const QString &name : testFontNames())
        window->fontsModel()->addRow(name);
}
