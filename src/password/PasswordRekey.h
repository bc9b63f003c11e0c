#pragma once

#include "platform/SecretBytes.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class App;
class Database;
class DatabaseError;

// The password change of a running program: the current password is
// verified against the digest in force, the store is re-keyed with the key
// of the new password on a connection of its own, and the new digest is in
// force only once the file has the new key.
//
// The change runs in three steps: handOver() on the GUI thread (the store's
// object gives its store, key and idle connection to the re-key and stays
// closed meanwhile), run() on any thread (the re-key and the reopen that
// proves it: the long part), finish() on the GUI thread (the store's object
// takes back the key in force and the connection).
namespace PasswordRekey {

enum class Outcome {
    PasswordInvalid, // the current password is not the one in force (or empty)
    SpaceAtEnd,      // the new password begins or ends with white space
    Changed,         // the store has the new key; the new digest is in force
    Failed,          // nothing changed: the old key opens the store, the old digest is in force
                     // (App::db() may be closed when another program holds the store)
    StoreLost,       // neither key opens the store any more; App::db() is closed
};

// The checks made before anything starts: the current password exactly as
// typed (never trimmed) against the one in force, then the new one exactly
// as typed. PasswordInvalid or SpaceAtEnd, or none when the change may go on.
std::optional<Outcome> refusal(App &app, const QString &currentPassword, const QString &newPassword);

// A re-key taken from the store's object.
struct Rekey
{
    std::unique_ptr<Database> db; // the store's file, the old key, and its connection when it was idle
    SecretBytes newKey;           // the whole key text of the new password
    Outcome outcome = Outcome::Failed;
};

// On the GUI thread, once refusal() gave none: the search's workers close,
// and the store's object hands its store over and stays closed, without a
// key, with App::rekeyUnderway() true. None when the new password gives no
// digest (nothing was handed over).
std::unique_ptr<Rekey> handOver(App &app, const QString &newPassword);
// On any thread: connects when the store was not, then re-keys and proves
// the key by a reopen. Sets the outcome (Changed, Failed or StoreLost).
void run(Rekey &rekey);
// On the GUI thread: the store's object takes back the key in force, its
// connection and the last error (which tells why a change failed); the new
// key's copy is wiped. Returns the outcome.
Outcome finish(App &app, Rekey &rekey);

// Test seam: while set, called by run() on its thread once the store is
// connected, just before the re-key starts.
void setBeforeRekeySeam(std::function<void()> seam);

// What a failed change says: "Operation failed", the cause (the disk is
// full, another program uses the store, the store or its folder is
// read-only, or the store's own words), and
// that the old password still opens the store.
QString failedText(const DatabaseError &cause);

} // namespace PasswordRekey
