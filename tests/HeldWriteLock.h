#pragma once

#include "platform/Database.h"

#include <memory>

// Another program's write lock on the store for as long as the object lives:
// a second connection holds BEGIN IMMEDIATE (or, for the whole lock, that no
// other connection may even read, BEGIN EXCLUSIVE) while the given
// connection, made afresh, waits only 100 ms for it. At the end the lock goes
// and the connection is made again with its usual wait.
class HeldWriteLock
{
public:
    enum class Lock { Write, Whole };

    explicit HeldWriteLock(Database &db, Lock lock = Lock::Write)
        : m_db(db)
    {
        m_db.close();
        m_db.setBusyTimeout(100);
        m_db.connect();
        m_other = m_db.cloneUnconnected();
        held = m_other->connect();
        if (held)
            m_other->execute(lock == Lock::Whole ? QStringLiteral("BEGIN EXCLUSIVE;") : QStringLiteral("BEGIN IMMEDIATE;"));
    }
    ~HeldWriteLock()
    {
        if (held)
            m_other->rollback();
        m_other.reset();
        m_db.close();
        m_db.setBusyTimeout(Database::DefaultBusyTimeoutMs);
        m_db.connect();
    }
    HeldWriteLock(const HeldWriteLock &) = delete;
    HeldWriteLock &operator=(const HeldWriteLock &) = delete;

    bool held = false;

private:
    Database &m_db;
    std::unique_ptr<Database> m_other;
};
