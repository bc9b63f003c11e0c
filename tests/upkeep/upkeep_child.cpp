// Run by the upkeep reliability tests as a process of their own, which the
// tests kill in the middle or watch for temporary files: opens a store with
// a password as the program does and compacts it, or deletes every card,
// through the program's own store code. It says "working" the moment before
// the work begins, then how it ended.
//   tavrel_upkeep_child vacuum|deleteall <store> <password>
#include "../OpenStore.h"

#include "app/App.h"
#include "upkeep/CardDeletionStore.h"
#include "upkeep/StoreVacuum.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>

namespace {

void say(const char *text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 4)
        return 2;
    const QByteArray mode(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    App app;
    if (!openStoreWithPassword(app, file, QString::fromLocal8Bit(argv[3])))
        return 3;

    if (mode == "vacuum") {
        // Beside the open store, as File > Vacuum runs it.
        std::atomic<App::VacuumState> state{App::VacuumState::None};
        say("working");
        const StoreVacuum::Result result = StoreVacuum::run(file, app.databaseKey(), state);
        say(result.completed() ? "done" : "failed");
        return result.completed() ? 0 : 1;
    }
    if (mode == "deleteall") {
        try {
            CardDeletionStore::AllCardsDeletion deletion(*app.db());
            say("working");
            deletion.begin();
            for (qint64 id : deletion.rowIds())
                deletion.deleteCard(id);
            deletion.commit();
        } catch (const DatabaseError &) {
            say("failed");
            return 1;
        }
        say("done");
        return 0;
    }
    return 2;
}
