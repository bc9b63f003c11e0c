#pragma once

#include "platform/Database.h"
#include "platform/FileStatus.h"

#include <QDir>
#include <QFile>
#include <QString>

// The store moved to `target` and linked back from its own path, its
// connection opened anew through the link (SQLite then opens the target and
// keeps the journal, WAL and shm beside it). When this goes, the store is
// put back and its connection opened again, whatever check failed.
class LinkedStore
{
public:
    LinkedStore(Database &db, const QString &target)
        : m_db(db)
        , m_store(db.databaseFile())
        , m_target(target)
    {
        m_db.close();
        m_moved = QDir().mkpath(FileStatus::folderOf(target)) && QFile::rename(m_store, target);
        ok = m_moved && QFile::link(target, m_store) && m_db.connect();
    }
    ~LinkedStore()
    {
        m_db.close();
        if (m_moved) {
            QFile::remove(m_store);
            QFile::rename(m_target, m_store);
        }
        m_db.connect();
    }
    LinkedStore(const LinkedStore &) = delete;
    LinkedStore &operator=(const LinkedStore &) = delete;

    bool ok = false;

private:
    Database &m_db;
    const QString m_store;
    const QString m_target;
    bool m_moved = false;
};
