#include "start/Startup.h"

#include "app/App.h"
#include "mainwindow/winMain.h"
#include "password/winPasswordCreate_MACOS_sheet.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/QuitSignals.h"
#include "platform/ReplacingFile.h"
#include "start/winPasswordLogin_document.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

namespace Startup {

namespace {

void runFirstRun(App &app)
{
    // The sheet is the only window; closing it must not end the first run.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setQuitOnLastWindowClosed(false);
    {
        winPasswordCreate_MACOS_sheet sheet;
        Dialogs::execSheet(&sheet);
    }
    if (app.password().isEmpty()) {
        // Cancelled: nothing was made, and the next start asks again.
        app.releaseStartLock();
        app.quit(App::ExitNormal);
        return;
    }
    if (!QFileInfo::exists(Paths::databaseFile()) && !app.m_db_createStore()) {
        app.releaseStartLock();
        return;
    }
    Dialogs::message(nullptr, QStringLiteral("Restart"));
    app.quit(App::ExitNormal);
}

} // namespace

void Event_Open(App &app)
{
    // A quit asked as the program started (a signal before the event loop
    // ran) ends it before anything is shown.
    if (app.quitDecided())
        return;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setQuitOnLastWindowClosed(true);
    app.setDatabaseFolder(Paths::dataFolder());
    app.setDatabaseFile(Paths::databaseFile());
    app.setDb(std::make_unique<Database>());
    if (app.databaseFile().isEmpty()) {
        Dialogs::message(nullptr, QStringLiteral("The folder for application data cannot be found."));
        app.quit(App::ExitFailed);
        return;
    }
    // One program per store, in a folder that can hold it, before anything is asked.
    if (!app.takeStartLock())
        return;
    // What a killed export left in the export folder goes, where it is still
    // that run's own; what it left beside a card's own file waits for the
    // next export into that folder.
    if (const QString exports = Paths::exportsFolder(); !exports.isEmpty())
        ReplacingFile::removeLeftovers(exports, app.storeFiles());
    if (QFileInfo::exists(app.databaseFile())) {
        auto *login = new winPasswordLogin_document;
        login->show();
        return;
    }
    runFirstRun(app);
}

void quitAsked(App &app)
{
    // Once the program ends, a request changes nothing.
    if (app.quitDecided())
        return;
    if (winMain::hasInstance() && winMain::instance()->isVisible()) {
        winMain::instance()->FileQuit()->trigger();
        return;
    }
    if (winPasswordLogin_document::hasInstance() && winPasswordLogin_document::instance()->isVisible()) {
        winPasswordLogin_document::instance()->close();
        return;
    }
    // The first run's sheet, closed with the event loops, has set no
    // password: the run ends as a Cancel ends it.
    app.quit(App::ExitNormal);
}

void answerQuitSignals(QuitSignals &quitSignals, App &app)
{
    QObject::connect(&quitSignals, &QuitSignals::quitAsked, &app, [&app] { quitAsked(app); });
}

} // namespace Startup
