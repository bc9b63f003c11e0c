#pragma once

#include <QDateTime>
#include <QString>

class Database;

// A new, empty text card, without widgets: its generated name and its row.
// The first run's first card and the New Card command share it.
namespace NewCard {

// "New_Card_" and the milliseconds since 1970-01-01 00:00:00 UTC by the
// store's clock (13 digits today). Equal names in one millisecond are kept.
QString generatedName(Database &db);

struct Row
{
    qint64 rowId = 0;
    QString fileName; // the name and ".txt"
    QString path;     // nominal: the export folder, "/", the file name
    QString stamp;    // creation and modification date, from one reading of the clock
    QString timeZone; // the zone's abbreviation at that time, trimmed
    QString secondsFromGmt;
};

// The row's values for a name, the export folder's path and a time.
Row rowFor(const QString &name, const QString &exportsFolder, const QDateTime &now);

// Inserts the card (size "0", type "Text", no text and no hex data) with one
// bound statement and returns its row, its id from the insert itself. A
// store error throws DatabaseError.
Row insert(Database &db, const QString &name, const QString &exportsFolder, const QDateTime &now);

} // namespace NewCard
