#pragma once

#include "app/App.h"
#include "password/PasswordRekey.h"

#include <QString>

#include <memory>
#include <optional>
#include <thread>

// A password change through the change sheet's own steps, without the
// sheet: the checks and the hand-over on the calling thread (the GUI
// thread), the re-key on a thread of its own, the store given back on the
// calling thread.
inline PasswordRekey::Outcome changePassword(App &app, const QString &currentPassword, const QString &newPassword)
{
    if (const std::optional<PasswordRekey::Outcome> refused =
            PasswordRekey::refusal(app, currentPassword, newPassword))
        return *refused;
    const std::unique_ptr<PasswordRekey::Rekey> rekey = PasswordRekey::handOver(app, newPassword);
    if (!rekey)
        return PasswordRekey::Outcome::Failed;
    std::thread rekeying([&rekey] { PasswordRekey::run(*rekey); });
    rekeying.join();
    return PasswordRekey::finish(app, *rekey);
}
