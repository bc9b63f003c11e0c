#include "password/PasswordRekey.h"

#include "app/App.h"
#include "password/PasswordRules.h"
#include "platform/Database.h"
#include "platform/SecretBytes.h"

#include <utility>

namespace PasswordRekey {

namespace {
std::function<void()> g_beforeRekey;
}

void setBeforeRekeySeam(std::function<void()> seam)
{
    g_beforeRekey = std::move(seam);
}

std::optional<Outcome> refusal(App &app, const QString &currentPassword, const QString &newPassword)
{
    // The empty text has the empty digest, which is never a password in force.
    {
        const SecretBytes current = app.m_encryptPW(currentPassword);
        const SecretBytes inForce = app.password();
        if (current.isEmpty() || inForce.isEmpty() || !(current == inForce))
            return Outcome::PasswordInvalid;
    }
    // The login trims every kind of white space, so none may stand at the ends.
    if (PasswordRules::beginsOrEndsWithWhiteSpace(newPassword))
        return Outcome::SpaceAtEnd;
    return std::nullopt;
}

std::unique_ptr<Rekey> handOver(App &app, const QString &newPassword)
{
    const SecretBytes digest = app.m_encryptPW(newPassword);
    if (digest.isEmpty() || !app.db())
        return nullptr;
    auto rekey = std::make_unique<Rekey>();
    rekey->newKey = digest.withPrefix(Database::KeyPrefix);
    // The connections under the old key are told here, on the GUI thread
    // that made them: the search's workers close.
    Database::announceRekey();
    // The re-key's connection is the only one of the program on the store:
    // it takes the whole lock with no wait for the program's own.
    rekey->db = app.db()->handOver();
    app.setRekeyUnderway(true);
    return rekey;
}

void run(Rekey &rekey)
{
    // The connection, when it has to be made, derives the key here, not on
    // the GUI thread.
    Database &db = *rekey.db;
    if (!db.isConnected() && !db.connect()) {
        rekey.outcome = Outcome::Failed;
        return;
    }
    // The object keeps the key the file has, and with it the digest in
    // force: the new one once the re-key holds. A store that another
    // program holds is busy, not lost: the object keeps the key that opens
    // it and connects again at its next use.
    if (g_beforeRekey)
        g_beforeRekey();
    if (db.rekey(rekey.newKey, true))
        rekey.outcome = Outcome::Changed;
    else if (db.isConnected() || db.lastError().kind() == DatabaseErrorKind::Busy)
        rekey.outcome = Outcome::Failed;
    else
        rekey.outcome = Outcome::StoreLost;
}

Outcome finish(App &app, Rekey &rekey)
{
    rekey.newKey.clear();
    if (rekey.db)
        app.db()->takeBack(*rekey.db);
    rekey.db.reset();
    app.setRekeyUnderway(false);
    return rekey.outcome;
}

QString failedText(const DatabaseError &cause)
{
    QString why;
    if (cause.isDiskFull()) {
        why = QStringLiteral("the disk is full.");
    } else if (cause.kind() == DatabaseErrorKind::Busy) {
        why = QStringLiteral("another program is using the card store.");
    } else if (cause.readOnly() == DatabaseError::ReadOnly::File) {
        why = QStringLiteral("the card store is read-only.");
    } else if (cause.readOnly() == DatabaseError::ReadOnly::Folder) {
        why = QStringLiteral("the card store's folder is read-only.");
    } else if (cause.kind() == DatabaseErrorKind::WriteFailed) {
        // SQLite's re-key may report success without having written, so the
        // cause is not always known.
        why = QStringLiteral("the new key could not be written to the card store; the disk may be full.");
    } else {
        why = cause.message().trimmed();
        if (why.isEmpty())
            why = QStringLiteral("the card store could not be changed");
        if (!why.endsWith(QLatin1Char('.')))
            why += QLatin1Char('.');
    }
    return QStringLiteral("Operation failed: %1 The old password still opens the card store.").arg(why);
}

} // namespace PasswordRekey
