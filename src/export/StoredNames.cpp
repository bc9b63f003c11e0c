/*
 * Finds cards whose stored paths clash and changes a card's stored name. Clashes are found in two
 * steps: paths are first grouped in the column's collation, and when letter case counts
 * (PathCase::Exact) those candidate groups are grouped again byte for byte. A rename rewrites the
 * name and the path's last part together and reads both back.
 */
#include "export/StoredNames.h"

#include "platform/Database.h"
#include "platform/NativeName.h"

namespace StoredNames {

namespace {

// One path of each group of paths equal but for letter case.
const char LikePaths[] = "select p_path from cards group by p_path having count(p_path) > 1";

} // namespace

bool duplicatePathsExist(Database &db, PathCase compare)
{
    // With Exact, "A/x", "a/x", "a/x" form one candidate group of three; the binary regrouping
    // leaves "a/x" with two cards, so a clash exists. "A/x" and "a/x" alone clash only with
    // Ignored.
    const QString found = db.selectValue(
        compare == PathCase::Ignored
            ? QStringLiteral("select exists (%1);").arg(QLatin1String(LikePaths))
            : QStringLiteral("select exists (select 1 from cards where p_path in (%1) group by p_path collate binary "
                             "having count(p_path) > 1);")
                  .arg(QLatin1String(LikePaths)));
    // SQLite's exists gives 0 or 1, read here as text.
    return found == QLatin1String("1");
}

Query duplicateCards(Database &db, PathCase compare)
{
    if (compare == PathCase::Ignored)
        return db.select(QStringLiteral("select rowID, p_fileName, p_path from cards where p_path in (%1) "
                                        "order by p_path, rowID;")
                             .arg(QLatin1String(LikePaths)));
    // Ordering by p_path and then by its binary form keeps exact groups of one candidate group
    // next to each other, each in rowID order.
    return db.select(QStringLiteral("select rowID, p_fileName, p_path from cards where p_path collate binary in "
                                    "(select p_path collate binary from cards where p_path in (%1) group by p_path "
                                    "collate binary having count(p_path) > 1) "
                                    "order by p_path, p_path collate binary, rowID;")
                         .arg(QLatin1String(LikePaths)));
}

std::optional<Renamed> rename(Database &db, qint64 rowId, const QString &newName)
{
    // The folder part keeps its stored bytes exactly, and the name's stray
    // bytes go in as the bytes they stand for.
    QByteArray newPath;
    {
        Query q = db.select(QStringLiteral("select p_path from cards where rowID = ?;"), {rowId});
        if (!q.next())
            return std::nullopt;
        const QByteArray path = q.bytes(0);
        // With no '/', lastIndexOf gives -1, so the new path is the encoded name alone.
        newPath = path.left(path.lastIndexOf('/') + 1) + NativeName::encode(newName);
    }
    db.execute(QStringLiteral("update cards set p_fileName = ?, p_path = ? where rowID = ?;"),
               {newName, newPath, rowId});
    // No changed row means the card was gone by the time of the update.
    if (db.changes() != 1)
        return std::nullopt;
    Query q = db.select(QStringLiteral("select p_fileName, p_path from cards where rowID = ?;"), {rowId});
    if (!q.next())
        return std::nullopt;
    // The values returned are what the store now holds, not the inputs.
    return Renamed{q.text(0), q.text(1)};
}

} // namespace StoredNames
