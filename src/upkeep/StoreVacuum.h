#pragma once

#include "app/App.h"
#include "platform/Database.h"
#include "platform/SecretBytes.h"
#include "platform/WorkUnderway.h"

#include <QString>
#include <QTime>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

// Compaction of the store: a connection of its own to the store file runs
// "VACUUM", which rewrites the file without its free pages. It runs on a
// thread of its own; its only shared state is the atomic compaction state.
// The row ids survive (the cards' key is an explicit INTEGER PRIMARY KEY),
// and a failure leaves the file as it was (SQLite rolls the rewrite back).
// VACUUM needs free disk up to the store's size for its journal and, with
// temp_store = MEMORY, memory up to the compacted size.
namespace StoreVacuum {

// Lets another thread stop a compaction and wait for its end: the running
// statement is interrupted (it fails and rolls back), and a compaction not
// yet connected does not begin.
class Control
{
public:
    // Marks a compaction as under way before it is handed to its thread, so
    // that stopAndWait() also waits for one that has not begun yet.
    void handedOff();
    // Interrupts the compaction and returns at once: the running statement
    // fails and rolls back, or, past the point where VACUUM answers, its
    // commit goes on to its end.
    void requestStop();
    // Interrupts the compaction and returns once it has ended.
    void stopAndWait();
    bool stopRequested() const;

    // Tests only: called on the compaction's thread between its last test
    // of the stop and the start of VACUUM.
    std::function<void()> beforeVacuum;

private:
    friend struct ControlScope;
    mutable std::mutex m_mutex;
    Database *m_db = nullptr;
    bool m_stop = false;
    WorkUnderway m_work;
};

// The failure of a compaction stopped by its control (SQLite's code for an
// interrupted statement).
DatabaseError stoppedError();

struct Result
{
    std::optional<DatabaseError> error; // none when the compaction completed
    bool completed() const { return !error; }
};

// Connects to the file with the key (the whole key text; wiped when the
// connection goes), sets the state to Vacuuming, runs VACUUM and sets it to
// Complete; any failure, the connection's included, sets Error. The
// connection is made, used and closed on the calling thread.
Result run(const QString &file, SecretBytes key, std::atomic<App::VacuumState> &state, Control *control = nullptr,
           int busyTimeoutMs = Database::DefaultBusyTimeoutMs);

// The sheet's texts.
// "Your database size is " and the length in KB, MB, GB or TB by its number
// of digits, cut to four characters; the line alone for a length under
// 1,000 bytes or one that cannot be read.
QString sizeLine(std::optional<quint64> length);
// "Start Time    9 : 05 : 07": the hour without a leading zero.
QString startLine(const QTime &start);
// "Elapsed Time    25 : 02 : 03": whole hours, however many.
QString elapsedLine(qint64 seconds);
// "Vacuuming ." with one to three dots.
QString runningLine(int dots);
inline const QString CompleteLine = QStringLiteral("Vacuum complete. Click me to close.");
inline const QString FailedLine = QStringLiteral("Vacuum failed. Click me to close.");
// The message after a failure: SQLite's reason, and that the store is as it was.
QString failureMessage(const DatabaseError &error);

// The compacted store is built in memory (temp_store = MEMORY: a temporary
// file would hold the cards' plaintext), up to the store's size. The
// message that refuses a compaction the available memory cannot hold, or
// none when it can (or when the system does not say what is available).
std::optional<QString> memoryRefusal(quint64 storeBytes, std::optional<quint64> availableBytes);

} // namespace StoreVacuum
