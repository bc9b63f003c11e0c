#pragma once

#include "app/App.h"
#include "platform/Database.h"

#include <QString>

#include <memory>

// A store file opened on App::db() as the program opens it after the login:
// the password's digest kept, the store keyed with it; a quit asked for ends
// nothing. For the programs that the tests run as processes of their own, and
// for the benchmarks.
inline bool openStoreWithPassword(App &app, const QString &file, const QString &password)
{
    app.setQuitHandler([](int) {});
    app.setDatabaseFile(file);
    app.setDb(std::make_unique<Database>());
    app.db()->setDatabaseFile(file);
    app.setPassword(app.m_encryptPW(password));
    return app.db()->connect();
}
