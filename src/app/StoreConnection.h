#pragma once

class Database;

// The application's store as the windows reach it before their statements.
// A connection that is open is kept (opening again would derive the key
// again); a closed one is opened with the key in force.
namespace StoreConnection {

// The connected store; raises DatabaseError when there is none or it
// cannot be opened.
Database &connected();

// The same, answering false in place of raising.
bool connect();

} // namespace StoreConnection
