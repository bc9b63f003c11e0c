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
        if (current.isEmpty() || app.p_password.isEmpty() || !(current == app.p_password))
            return Outcome::PasswordInvalid;
    }
    // The login trims every kind of white space, so none may stand at the ends.
    if (PasswordRules::beginsOrEndsWithWhiteSpace(newPassword))
        return Outcome::SpaceAtEnd;

    SecretBytes digest = app.m_encryptPW(newPassword);
    if (digest.isEmpty())
        return Outcome::Failed;
    const SecretBytes key = digest.withPrefix(Database::KeyPrefix);
    if (!StoreConnection::connect())
        return Outcome::Failed;
    // The re-key counts only once the store has been reopened with the new
    // key; otherwise the store is open again with the old one, or with none.
    if (!app.p_db->rekey(key))
        return app.p_db->isConnected() ? Outcome::Failed : Outcome::StoreLost;
    app.setPassword(std::move(digest));
    return Outcome::Changed;
}

} // namespace PasswordRekey
