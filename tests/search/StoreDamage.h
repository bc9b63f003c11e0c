#pragma once

#include "StoreFixture.h"
#include "search/ParallelSearch.h"

#include <QFile>

// Damages the fixture's store for one test and puts it back afterwards: the
// file is copied first and copied back when this object goes. The store's
// connection is closed around each change, so the next statement reads the
// file as it is now; so are the search's worker connections, which would
// read their cached pages, and the replaced file's old copy, after it.
class StoreDamage
{
public:
    explicit StoreDamage(StoreFixture &store)
        : m_store(store)
        , m_file(store.db().databaseFile())
        , m_copy(m_file + QStringLiteral(".intact"))
    {
        ParallelSearch::closeWorkers();
        m_store.db().close();
        QFile::remove(m_copy);
        ok = QFile::copy(m_file, m_copy);
    }

    ~StoreDamage()
    {
        ParallelSearch::closeWorkers();
        m_store.db().close();
        QFile::remove(m_file);
        QFile::copy(m_copy, m_file);
        QFile::remove(m_copy);
        m_store.db().connect();
    }

    // Overwrites bytes in the middle of the first page of a table or index,
    // found by its name in the schema.
    bool overwritePageOf(const QString &name)
    {
        if (!m_store.db().connect())
            return false;
        const qint64 page =
            m_store.db().selectValue(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?;"), {name}).toLongLong();
        m_store.db().close();
        QFile file(m_file);
        if (page < 2 || !file.open(QIODevice::ReadWrite) || !file.seek((page - 1) * PageSize + PageSize / 2))
            return false;
        return file.write(QByteArray(64, '\x5A')) == 64;
    }

    // Runs a statement on the store (a DROP, say) and closes it again.
    void execute(const QString &sql)
    {
        m_store.db().connect();
        m_store.db().execute(sql);
        m_store.db().close();
    }

    bool ok = false;

private:
    static constexpr qint64 PageSize = 4096;
    StoreFixture &m_store;
    QString m_file;
    QString m_copy;
};
