/*
 * Gives window code one way to reach the application's store and to word its failures. connected
 * finds the App's Database, opens it only when it is not already connected, and otherwise raises
 * DatabaseError. The text helpers build user messages from such an error. refused shows a refusal
 * built by refusalText or runRefusalText.
 */
#include "app/StoreConnection.h"

#include "app/App.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"

namespace StoreConnection {

Database &connected()
{
    // App::exists is tested first, so that no App instance is reached before one has been made.
    Database *db = App::exists() ? App::instance().db() : nullptr;
    if (!db)
        throw DatabaseError(0, DatabaseErrorKind::Missing, QStringLiteral("No card store is open."));
    if (!db->isConnected()) {
        // A password change holds the store on its own connection.
        if (App::instance().rekeyUnderway())
            throw DatabaseError(5, DatabaseErrorKind::Busy, QStringLiteral("The password is being changed."));
        db->connectOrThrow();
    }
    return *db;
}

QString busyOrDamagedText(bool busy)
{
    if (busy)
        return QStringLiteral("The card store was busy with other work; nothing is lost. Try again in a moment.");
    return QStringLiteral("The store may be damaged.");
}

QString causeText(const DatabaseError &error)
{
    QString cause = error.message().trimmed();
    if (cause.isEmpty())
        cause = QStringLiteral("unknown error");
    // "disk I/O error" becomes "disk I/O error.", and text that already ends in a period is left
    // alone.
    if (!cause.endsWith(QLatin1Char('.')))
        cause += QLatin1Char('.');
    return cause;
}

QString withCause(const QString &what, const DatabaseError &error)
{
    return what + QStringLiteral(": ") + causeText(error);
}

QString readFailureText(const QString &what, const DatabaseError &error)
{
    return withCause(what, error) + QLatin1Char(' ') + busyOrDamagedText(error.kind() == DatabaseErrorKind::Busy);
}

QString refusalText(const QString &what, const QString &underway, const QString &ending)
{
    if (underway.isEmpty())
        return QString();
    return QStringLiteral("%1 while %2. Try again once %3 has ended.").arg(what, underway, ending);
}

QString runRefusalText(const QString &what, const QString &run)
{
    if (run.isEmpty())
        return QString();
    // With what "Cannot export" and run "import" this gives "Cannot export while an import is
    // running. Try again once the import has ended."
    return refusalText(what, QStringLiteral("an %1 is running").arg(run), QStringLiteral("the ") + run);
}

DatabaseError runUnderwayError(const QString &run)
{
    // 5: SQLite's code for a busy store.
    return DatabaseError(5, DatabaseErrorKind::Busy, QStringLiteral("an %1 is running").arg(run));
}

bool refused(QWidget *over, const QString &refusal)
{
    if (refusal.isEmpty())
        return false;
    Dialogs::message(over, refusal);
    return true;
}

bool connect()
{
    try {
        connected();
        return true;
    } catch (const DatabaseError &) {
        return false;
    }
}

} // namespace StoreConnection
