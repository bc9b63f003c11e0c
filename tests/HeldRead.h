#pragma once

#include "JoinedThread.h"
#include "platform/Database.h"
#include "platform/SecretBytes.h"

#include <QString>
#include <QTest>

#include <atomic>

// A read of the store held open on a connection and a thread of its own
// (a shared lock that a compaction waits for) until the test lets it go
// (release) or the object goes.
class HeldRead
{
public:
    HeldRead(const QString &file, const SecretBytes &key)
        : m_thread(
              [this, file, key] {
                  Database db;
                  db.setDatabaseFile(file);
                  db.setEncryptionKey(key);
                  if (!db.connect())
                      return;
                  Query rows = db.select(QStringLiteral("SELECT rowID FROM cards;"));
                  rows.next();
                  m_reading = true;
                  m_release.wait();
              },
              [this] { m_release.open(); })
    {
    }

    // True once the read holds the store.
    bool waitUntilHeld(int ms) { return QTest::qWaitFor([this] { return m_reading.load(); }, ms); }
    // Ends the read and waits for its thread.
    void release() { m_thread.join(); }

private:
    std::atomic<bool> m_reading{false};
    TestGate m_release;
    JoinedThread m_thread; // last: goes first
};
