#pragma once

#include "app/App.h"
#include "fonts/FontPane.h"
#include "mainwindow/WindowPlacement.h"
#include "mainwindow/winMain.h"
#include "platform/Dialogs.h"
#include "platform/ModeTimer.h"
#include "platform/WindowSplitter.h"
#include "upkeep/CardDeletionStore.h"

#include <QDialog>
#include <QMouseEvent>
#include <QtTest>

// Shows the main window, lets it open and lays it out at once (the layout
// timer's run), with the one-second size timer stopped so that it cannot
// fire in the middle of a test.
inline winMain *openMainWindow()
{
    winMain *window = winMain::instance();
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    window->Timer_winMainOpenSetWindowSize->setMode(ModeTimer::Mode::Off);
    window->Timer_SetFontSize->setMode(ModeTimer::Mode::Off);
    window->fontPane()->Timer_SetFontSize_Action();
    return window;
}

inline void closeMainWindow()
{
    if (winMain::hasInstance())
        delete winMain::instance();
}

// Answers every message silently and cancels the file dialog and every
// sheet a command waits for.
inline void answerAsStoreless()
{
    Dialogs::setAnswerer({[](const QString &) {}, [](const Dialogs::OpenFilesRequest &) { return QStringList(); }, {},
                          [](QDialog *sheet) { sheet->reject(); }});
}

// An App with an unconnected store, on a fixed screen, answering every
// message and quit silently, cancelling the file dialog and every sheet a
// command waits for: enough for the window's own behaviour.
inline std::unique_ptr<App> startStorelessWindowTests()
{
    WindowPlacement::setAvailableAreaOverride(QRect(0, 25, 1920, 1055));
    auto app = std::make_unique<App>();
    app->setDb(std::make_unique<Database>()); // not connected
    app->setQuitHandler([](int) {});
    answerAsStoreless();
    return app;
}

// A card with a long name in a deep folder, as the single-card deletion's
// summary names it.
inline QString longCardSummary()
{
    CardDeletionStore::CardDetails card;
    card.fileName = QStringLiteral("Minutes of the annual general meeting 2024.txt");
    card.size = QStringLiteral("48213");
    card.path = QStringLiteral("/home/somebody/Documents/Association/Minutes of the annual general meeting 2024.txt");
    card.creationDate = QStringLiteral("2024-01-02 03:04:05");
    card.modificationDate = QStringLiteral("2024-03-04 05:06:07");
    card.timeZone = QStringLiteral("CET");
    card.secondsFromGMT = QStringLiteral("3600");
    return CardDeletionStore::cardSummary(QStringLiteral("12"), card);
}

// Closes the window and the App and puts the seams back.
inline void finishWindowTests(std::unique_ptr<App> &app)
{
    closeMainWindow();
    app.reset();
    Dialogs::clearAnswerer();
    WindowPlacement::setAvailableAreaOverride(std::nullopt);
}

// The user drags a splitter by the mouse, over a point 30 pixels further on,
// and drops it at a position.
inline void dragSplitter(WindowSplitter *splitter, int position)
{
    const bool vertical = splitter->bar() == WindowSplitter::Bar::Vertical;
    const QPointF grab(splitter->width() / 2, splitter->height() / 2);
    auto send = [&](QEvent::Type type, int to, Qt::MouseButtons buttons) {
        const int shift = to - splitter->Position();
        const QPointF at = grab + (vertical ? QPointF(shift, 0) : QPointF(0, shift));
        QMouseEvent event(type, at, splitter->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(splitter, &event);
    };
    send(QEvent::MouseButtonPress, splitter->Position(), Qt::LeftButton);
    send(QEvent::MouseMove, position + 30, Qt::LeftButton);
    send(QEvent::MouseMove, position, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, position, Qt::NoButton);
}
