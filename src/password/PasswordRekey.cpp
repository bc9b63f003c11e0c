#include "password/PasswordRekey.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "password/PasswordRules.h"
#include "platform/Database.h"
#include "platform/SecretBytes.h"

namespace PasswordRekey {

Outcome change(App &app, const QString &currentPassword, const QString &newPassword)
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

    const SecretBytes digest = app.m_encryptPW(newPassword);
    if (digest.isEmpty())
        return Outcome::Failed;
    const SecretBytes key = digest.withPrefix(Database::KeyPrefix);
    if (!StoreConnection::connect())
        return Outcome::Failed;
    // The store's object keeps the key the file has, and with it the digest
    // in force: the new one once the re-key holds. A store that another
    // program holds is busy, not lost: the object keeps the key that opens
    // it and connects again at its next use.
    Database &db = *app.db();
    if (db.rekey(key))
        return Outcome::Changed;
    if (db.isConnected() || db.lastError().kind() == DatabaseErrorKind::Busy)
        return Outcome::Failed;
    return Outcome::StoreLost;
}

QString failedText(const DatabaseError &cause)
{
    QString why;
    if (cause.isDiskFull()) {
        why = QStringLiteral("the disk is full.");
    } else if (cause.kind() == DatabaseErrorKind::Busy) {
        why = QStringLiteral("another program is using the card store.");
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
