#pragma once

#include "app/App.h"
#include "platform/Database.h"

#include <QString>

#include <memory>

// A store file opened on App::p_db as the program opens it after the login:
// the password's digest kept, the store keyed with it; a quit asked for ends
// nothing. For the programs that the tests run as processes of their own, and
// for the benchmarks.
inline bool openStoreWithPassword(App &app, const QString &file, const QString &password)
{
    app.setQuitHandler([](int) {});
    app.p_db_databaseFile = file;
    app.setPassword(app.m_encryptPW(password));
    app.p_db = std::make_unique<Database>();
    app.p_db->setDatabaseFile(file);
    app.p_db->setEncryptionKey(app.databaseKey());
    return app.p_db->connect();
}
