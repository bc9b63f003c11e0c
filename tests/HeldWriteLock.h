#pragma once

#include "platform/Database.h"

#include <memory>

// Another program's write lock on the store for as long as the object lives:
// a second connection holds BEGIN IMMEDIATE (or, for the whole lock, that no
// other connection may even read, BEGIN EXCLUSIVE; or, for a read lock, a
// transaction that has read, so that no other connection may commit) while
// the given connection, made afresh, waits only 100 ms for it. At the end the
// lock goes and the connection is made again with its usual wait.
class HeldWriteLock
{
public:
    enum class Lock { Read, Write, Whole };

    explicit HeldWriteLock(Database &db, Lock lock = Lock::Write)
        : m_db(db)
    {
        m_db.close();
        m_db.setBusyTimeout(100);
        m_db.connect();
        m_other = m_db.cloneUnconnected();
        held = m_other->connect();
        if (!held)
            return;
        if (lock == Lock::Read) {
            m_other->execute(QStringLiteral("BEGIN;"));
            m_other->selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master;"));
        } else {
            m_other->execute(lock == Lock::Whole ? QStringLiteral("BEGIN EXCLUSIVE;") : QStringLiteral("BEGIN IMMEDIATE;"));
        }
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
