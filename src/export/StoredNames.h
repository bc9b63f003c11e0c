#pragma once

#include <QString>

#include <optional>

class Database;
class Query;

// The store's side of the stored names and paths that exports write under:
// the duplicate-path check, the list of duplicate cards, and the change of a
// card's stored name. Each raises DatabaseError when the store fails.
namespace StoredNames {

// How paths compare: exactly (a file system that tells letter case apart)
// or in their column's collation (letter case of A-Z ignored).
enum class PathCase { Exact, Ignored };

// True when a stored path is held by more than one card; NULL paths never
// count. The (p_path, ...) index answers it without reading the cards: the
// paths equal but for letter case are found there, then compared exactly.
bool duplicatePathsExist(Database &db, PathCase compare);

// The cards whose path another card also holds: rowID, p_fileName, p_path,
// in path order and, within one path, in rowID order.
Query duplicateCards(Database &db, PathCase compare);

struct Renamed
{
    QString fileName;
    QString path;
};

// Stores a new file name for a card, and the folder of its stored path
// followed by that name as its path, in one bound UPDATE; returns the name
// and path read back. None when no card has the id. The name must already
// have passed the name rule.
std::optional<Renamed> rename(Database &db, qint64 rowId, const QString &newName);

} // namespace StoredNames
