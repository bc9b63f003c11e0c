#pragma once

#include "app/App.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A real encrypted store in a temporary home folder, opened on App::db(),
// with the first run's tables, settings and rules (and its one first card).
class StoreFixture
{
public:
    static constexpr const char *Password = "Abcdef1!";

    StoreFixture()
    {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("share")).toUtf8());
        app = std::make_unique<App>();
        app->setQuitHandler([this](int code) { quits << code; });
        // Messages are kept; the file dialog is cancelled.
        Dialogs::setAnswerer({[this](const QString &text) { messages << text; },
                              [](const Dialogs::OpenFilesRequest &) { return QStringList(); }, {}});
        app->setDatabaseFolder(Paths::dataFolder());
        app->setDatabaseFile(Paths::databaseFile());
        app->setDb(std::make_unique<Database>());
        app->setPassword(app->m_encryptPW(QString::fromLatin1(Password)));
        ok = app->m_db_createStore() && app->db()->connect();
    }

    ~StoreFixture()
    {
        Dialogs::clearAnswerer();
        app.reset();
    }

    Database &db() { return *app->db(); }

    // Adds a text card and returns its row id.
    qint64 addCard(const QString &fileName, const QString &path, const QByteArray &text = {},
                   const QString &type = QStringLiteral("Text"))
    {
        db().execute(QStringLiteral("INSERT INTO cards (p_fileName, p_size, p_path, p_creationDate, p_modificationDate, "
                                    "p_timeZone, p_secondsFromGMT, p_fileType, cardDataText) "
                                    "VALUES (?, ?, ?, '2024-01-02 03:04:05', '2024-01-02 03:04:05', 'UTC', '0', ?, ?);"),
                     {fileName, QString::number(text.size()), path, type,
                      text.isNull() ? QVariant() : QVariant(text)});
        return db().lastInsertRowId();
    }

    void removeAllCards() { db().execute(QStringLiteral("DELETE FROM cards;")); }

    QTemporaryDir m_home;
    std::unique_ptr<App> app;
    QStringList messages;
    QList<int> quits;
    bool ok = false;
};
