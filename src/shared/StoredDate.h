#pragma once

#include <QDateTime>
#include <QString>

// The one form of the dates the store holds ("2026-01-02 03:04:05", local
// time as the QDateTime gives it).
namespace StoredDate {

inline QString sqlDateTime(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace StoredDate
