#include "app/StoreConnection.h"

#include "app/App.h"
#include "platform/Database.h"

namespace StoreConnection {

Database &connected()
{
    Database *db = App::exists() ? App::instance().db() : nullptr;
    if (!db)
        throw DatabaseError(0, DatabaseErrorKind::Missing, QStringLiteral("No card store is open."));
    if (!db->isConnected())
        db->connectOrThrow();
    return *db;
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
