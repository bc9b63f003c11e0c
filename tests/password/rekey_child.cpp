// Run by the re-key reliability test as a process of its own, which the test
// kills in the middle: opens a store with the old password as the program
// does, says "rekeying" the moment before the change begins, then changes the
// password through the change sheet's own steps (the re-key on a thread of
// its own) and says how it ended.
//   tavrel_rekey_child <store> <old password> <new password>
#include "../OpenStore.h"
#include "../PasswordChange.h"

#include "app/App.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 4)
        return 2;
    const QString oldPassword = QString::fromLocal8Bit(argv[2]);
    const QString newPassword = QString::fromLocal8Bit(argv[3]);

    App app;
    if (!openStoreWithPassword(app, QString::fromLocal8Bit(argv[1]), oldPassword))
        return 3;

    std::printf("rekeying\n");
    std::fflush(stdout);
    // As Set Password does: the checks and the hand-over here, the re-key on
    // a thread of its own, the store given back here.
    const PasswordRekey::Outcome outcome = changePassword(app, oldPassword, newPassword);
    std::printf("outcome %d\n", int(outcome));
    std::fflush(stdout);
    return outcome == PasswordRekey::Outcome::Changed ? 0 : 1;
}
