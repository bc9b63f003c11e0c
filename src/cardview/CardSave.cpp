#include "cardview/CardSave.h"

#include "cardview/CardEdits.h"
#include "platform/Database.h"

namespace CardSave {

namespace {

bool cardSaveIsTrimmed(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

const char Utf8Bom[] = "\xEF\xBB\xBF";

} // namespace

QByteArray bytesOf(const QString &text, bool utf8Bom)
{
    if (!utf8Bom)
        return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(3 + text.size() * 3);
    bytes.append(Utf8Bom, 3);
    bytes.append(text.toUtf8());
    return bytes;
}

qint64 sizeOf(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && cardSaveIsTrimmed(text.at(from)))
        ++from;
    while (to > from && cardSaveIsTrimmed(text.at(to - 1)))
        --to;
    return CardEdits::characterCount(QStringView(text).mid(from, to - from));
}

QString sqlDateTime(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool hasUtf8Bom(QByteArrayView stored)
{
    return stored.startsWith(QByteArrayView(Utf8Bom, 3));
}

int writeText(Database &db, qint64 rowId, const QString &text, bool utf8Bom, const QDateTime &when)
{
    const QByteArray bytes = bytesOf(text, utf8Bom);
    Query update = db.prepareStatement(QStringLiteral(
        "UPDATE cards SET cardDataText = ?, p_size = ?, p_modificationDate = ? WHERE rowID = ?;"));
    update.bindBytesInPlace(1, bytes);
    update.bind(2, QString::number(sizeOf(text)));
    update.bind(3, sqlDateTime(when));
    update.bind(4, rowId);
    update.execute();
    const int changed = db.changes();
    update.reset();
    return changed;
}

QString failureText(const DatabaseError &error)
{
    QString cause;
    if (error.isDiskFull())
        cause = QStringLiteral("The disk is full.");
    else if (error.kind() == DatabaseErrorKind::Busy)
        cause = QStringLiteral("Another program is using the card store.");
    else {
        cause = error.message().trimmed();
        if (!cause.endsWith(QLatin1Char('.')))
            cause += QLatin1Char('.');
    }
    return QStringLiteral("The card was not saved. %1 Your changes are still in the card.").arg(cause);
}

QString missingRowText()
{
    return QStringLiteral("The card was not saved: it is no longer in the card store. Your changes are still in the card.");
}

} // namespace CardSave
