#pragma once

#include <QString>

class Database;
class DatabaseError;
class QWidget;

// The application's store as the windows reach it before their statements.
// A connection that is open is kept (opening again would derive the key
// again); a closed one is opened with the key in force.
namespace StoreConnection {

// The connected store; raises DatabaseError when there is none or it
// cannot be opened, and a busy store's error while a password change holds
// it (App::rekeyUnderway()).
Database &connected();

// The same, answering false in place of raising.
bool connect();

// The reason SQLite gave for a failure, ending with a period ("unknown
// error." when it gave none).
QString causeText(const DatabaseError &error);
// "<what>: <SQLite's reason>." for a message.
QString withCause(const QString &what, const DatabaseError &error);

// What a failed read says: "<what>: <SQLite's reason>." followed, for a
// store that another connection held locked past the wait, by the word that
// it was busy and nothing is lost; for any other failure, by the word that
// the store may be damaged.
QString readFailureText(const QString &what, const DatabaseError &error);
// The sentence that follows the reason: busy, or perhaps damaged.
QString busyOrDamagedText(bool busy);

// Why a command does not start beside another: "<what> while <underway>.
// Try again once <ending> has ended."; empty when underway is.
QString refusalText(const QString &what, const QString &underway, const QString &ending);
// The same beside a run that holds the store, by its noun ("import",
// "export"): "<what> while an import is running. Try again once the import
// has ended."; empty when run is.
QString runRefusalText(const QString &what, const QString &run);
// A busy store's error for a run found holding it: "an import is running".
DatabaseError runUnderwayError(const QString &run);
// Shows the refusal over the window and answers true; false, showing
// nothing, for an empty one.
bool refused(QWidget *over, const QString &refusal);

} // namespace StoreConnection
