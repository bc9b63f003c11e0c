#pragma once

#include <QString>

class App;
class DatabaseError;

// The password change of a running program: the current password is
// verified against the digest in force, the open store is re-keyed with the
// key of the new password, and the new digest is in force only once the
// file has the new key.
namespace PasswordRekey {

enum class Outcome {
    PasswordInvalid, // the current password is not the one in force (or empty)
    SpaceAtEnd,      // the new password begins or ends with white space
    Changed,         // the store has the new key; the new digest is in force
    Failed,          // nothing changed: the old key opens the store, the old digest is in force
                     // (App::db() may be closed when another program holds the store)
    StoreLost,       // neither key opens the store any more; App::db() is closed
};

// The current password exactly as typed (never trimmed) and the new one
// exactly as typed. Runs synchronously; the re-key takes as long as the
// store is large. No text typed reaches a message or the store.
Outcome change(App &app, const QString &currentPassword, const QString &newPassword);

// What a failed change says: "Operation failed", the cause (the disk is
// full, another program uses the store, or the store's own words), and
// that the old password still opens the store.
QString failedText(const DatabaseError &cause);

} // namespace PasswordRekey
