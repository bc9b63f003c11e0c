/*
 * Creates the data for a new, empty text card: a name taken from the store's clock, the row's
 * values built from that name, the export folder and a single time, and the insert that writes
 * them.
 */
#include "shared/NewCard.h"

#include "platform/Database.h"
#include "shared/StoredDate.h"

#include <QDir>

namespace NewCard {

QString generatedName(Database &db)
{
    // julianday('now') minus the Julian day of 1970-01-01 gives the days since then; multiplying
    // by 86400 and by 1000 gives milliseconds, which the cast truncates.
    return db.selectValue(QStringLiteral(
        "select 'New_Card_' || cast((julianday('now') - 2440587.5) * 86400 * 1000 as integer) newCardName;"));
}

Row rowFor(const QString &name, const QString &exportsFolder, const QDateTime &now)
{
    Row row;
    row.fileName = name + QStringLiteral(".txt");
    // The folder's separators are made native, but the joint before the file name is always '/'.
    row.path = QDir::toNativeSeparators(exportsFolder) + QLatin1Char('/') + row.fileName;
    row.stamp = StoredDate::sqlDateTime(now);
    row.timeZone = now.timeZoneAbbreviation().trimmed();
    row.secondsFromGmt = QString::number(now.offsetFromUtc());
    return row;
}

Row insert(Database &db, const QString &name, const QString &exportsFolder, const QDateTime &now)
{
    Row row = rowFor(name, exportsFolder, now);
    db.execute(QStringLiteral("Insert into cards (p_fileName, p_size, p_path, p_creationDate, p_modificationDate, "
                              "p_timeZone, p_secondsFromGMT, p_fileType) values (?, ?, ?, ?, ?, ?, ?, ?);"),
               {row.fileName, QStringLiteral("0"), row.path, row.stamp, row.stamp, row.timeZone, row.secondsFromGmt,
                QStringLiteral("Text")});
    row.rowId = db.lastInsertRowId();
    return row;
}

} // namespace NewCard
