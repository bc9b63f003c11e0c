/*
 * Runs one compaction on the calling thread over a connection of its own, and builds the
 * compaction sheet's texts. A Control shared with another thread holds the stop flag and the live
 * connection under its mutex. ControlScope marks the work begun when it is made, publishes the
 * connection once it exists, and withdraws it and marks the work ended when it goes, so
 * stopAndWait returns only after run has left. The shared state moves to Vacuuming after the
 * connect, then to Complete or Error.
 */
#include "upkeep/StoreVacuum.h"

#include "app/StoreConnection.h"

#include <QLocale>
#include <QStringList>

namespace StoreVacuum {

void Control::handedOff()
{
    m_work.begin();
}

bool Control::stopRequested() const
{
    std::lock_guard lock(m_mutex);
    // Read under the mutex because requestStop writes the flag from another thread.
    return m_stop;
}

void Control::requestStop()
{
    std::lock_guard lock(m_mutex);
    m_stop = true;
    // The running statement stops here; one that begins after this stops
    // at the compaction's stop check.
    if (m_db)
        m_db->interrupt();
}

void Control::stopAndWait()
{
    requestStop();
    // Returns once the work begun by handedOff and by the compaction's scope has ended.
    m_work.wait();
}

DatabaseError stoppedError()
{
    // SQLite's code for an interrupted statement.
    return DatabaseError(9, DatabaseErrorKind::Interrupted, QStringLiteral("The compaction was stopped."));
}

// The compaction's connection as its control sees it: known while it
// exists, and the end told when it has gone.
struct ControlScope
{
    Control *control;

    explicit ControlScope(Control *c)
        : control(c)
    {
        if (control)
            control->m_work.begin();
    }

    // False when a stop was asked for before the connection was known.
    bool attach(Database &db)
    {
        if (!control)
            return true;
        std::lock_guard lock(control->m_mutex);
        // A stop asked before this point found no connection to interrupt, so it is honoured here
        // by never connecting.
        if (control->m_stop)
            return false;
        control->m_db = &db;
        return true;
    }

    void detach()
    {
        if (!control)
            return;
        std::lock_guard lock(control->m_mutex);
        // Cleared under the mutex, so requestStop never interrupts a connection that has closed.
        control->m_db = nullptr;
    }

    ~ControlScope()
    {
        if (!control)
            return;
        detach();
        // The end is told only after the connection is withdrawn, so a waiter never wakes while
        // requestStop could still reach it.
        control->m_work.end();
    }
};

Result run(const QString &file, SecretBytes key, std::atomic<App::VacuumState> &state, Control *control,
           int busyTimeoutMs)
{
    ControlScope scope(control);
    Result result;
    const DatabaseError stopped = stoppedError();
    {
        Database db;
        db.setDatabaseFile(file);
        db.setEncryptionKey(key);
        // The key is cleared here as soon as it has been handed to the connection.
        key.clear();
        db.setBusyTimeout(busyTimeoutMs);
        // Every statement of the compaction also asks the control as it runs
        // (and as it waits for another connection's lock).
        if (control)
            db.setStopCheck([control] { return control->stopRequested(); });
        // A stop that is already pending sets Error and returns the stopped failure without
        // opening the file.
        if (!scope.attach(db)) {
            state = App::VacuumState::Error;
            result.error = stopped;
            return result;
        }
        try {
            db.connectOrThrow();
            state = App::VacuumState::Vacuuming;
            // Catches a stop that arrived while the connection was being made, before VACUUM
            // begins.
            if (control && control->stopRequested())
                throw stopped;
            if (control && control->beforeVacuum)
                control->beforeVacuum();
            db.execute(QStringLiteral("VACUUM;"));
            state = App::VacuumState::Complete;
        } catch (const DatabaseError &error) {
            state = App::VacuumState::Error;
            result.error = error;
        }
        // The connection closes before the control lets go of it.
        db.close();
        scope.detach();
    }
    return result;
}

QString sizeLine(std::optional<quint64> length)
{
    const QString line = QStringLiteral("Your database size is ");
    if (!length)
        return line;
    const int digits = int(QString::number(*length).size());
    static const struct
    {
        int digits;
        const char *unit;
        double divisor;
    } scales[] = {
        {13, " TB", 1e12},
        {10, " GB", 1e9},
        {7, " MB", 1e6},
        {4, " KB", 1e3},
    };
    // Scales run from largest to smallest, so the first match wins: 1,234,567 bytes has 7 digits,
    // giving 1.234567, then "1.23457", cut to "1.23 MB"; 12,345,678,901 has 11 digits, giving
    // "12.3 GB".
    for (const auto &scale : scales) {
        if (digits >= scale.digits) {
            const double value = double(*length) / scale.divisor;
            return line + QString::number(value, 'g', 6).left(4) + QLatin1String(scale.unit);
        }
    }
    return line;
}

QString startLine(const QTime &start)
{
    return QStringLiteral("Start Time    %1 : %2 : %3")
        .arg(start.hour())
        .arg(start.minute(), 2, 10, QLatin1Char('0'))
        .arg(start.second(), 2, 10, QLatin1Char('0'));
}

QString elapsedLine(qint64 seconds)
{
    // A negative count, as from a clock set back, shows as zero; 3723 seconds gives "1 : 02 : 03".
    seconds = qMax<qint64>(0, seconds);
    return QStringLiteral("Elapsed Time    %1 : %2 : %3")
        .arg(seconds / 3600)
        .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString runningLine(int dots)
{
    QStringList parts{QStringLiteral("Vacuuming")};
    // The count is held to 1 to 3 dots, so 0 gives one and 5 gives three, each separated by a
    // space.
    for (int i = 0; i < qBound(1, dots, 3); ++i)
        parts << QStringLiteral(".");
    return parts.join(QLatin1Char(' '));
}

std::optional<QString> memoryRefusal(quint64 storeBytes, std::optional<quint64> availableBytes)
{
    // The program's own working memory on top of the store's copy.
    constexpr quint64 Margin = 64ull * 1024 * 1024;
    // A 100 MB store needs 164 MB free, so 150 MB available refuses; no known figure never
    // refuses.
    if (!availableBytes || *availableBytes >= storeBytes + Margin)
        return std::nullopt;
    // Rounds up to whole mebibytes, so a single byte shows as 1, with English thousands
    // separators.
    const auto megabytes = [](quint64 bytes) { return QLocale(QLocale::English).toString((bytes + (1 << 20) - 1) >> 20); };
    return QStringLiteral("Vacuum needs about %1 MB of free memory for this card store, and %2 MB are free. Close "
                          "other programs and try again. The card store is unchanged.")
        .arg(megabytes(storeBytes + Margin), megabytes(*availableBytes));
}

QString failureMessage(const DatabaseError &error)
{
    QString text = StoreConnection::withCause(QStringLiteral("Vacuum failed"), error)
        + QStringLiteral(" The card store is unchanged.");
    // Only a full disk adds the note about the space needed.
    if (error.isDiskFull())
        text += QStringLiteral(" Compacting needs free disk space up to the size of the store.");
    return text;
}

} // namespace StoreVacuum
