#include "cardview/CardSave.h"

#include "cardview/CardEdits.h"
#include "platform/Database.h"
#include "shared/StoredDate.h"

#include <algorithm>

namespace CardSave {

namespace {

bool cardSaveIsTrimmed(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}


} // namespace

QByteArray bytesOf(const QString &text, bool utf8Bom)
{
    if (!utf8Bom)
        return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(3 + text.size() * 3);
    bytes.append(CardText::Utf8Bom);
    bytes.append(text.toUtf8());
    return bytes;
}

namespace {

// The text's bytes: the character at each stray place as the one byte it
// stands for, every other character as UTF-8.
QByteArray withStrayBytes(const QString &text, const QList<qsizetype> &strays)
{
    QByteArray bytes;
    bytes.reserve(text.size() + text.size() / 2);
    qsizetype from = 0;
    for (const qsizetype at : strays) {
        bytes.append(QStringView(text).mid(from, at - from).toUtf8());
        bytes.append(char(text.at(at).unicode()));
        from = at + 1;
    }
    bytes.append(QStringView(text).mid(from).toUtf8());
    return bytes;
}

bool fitsLatin1(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

} // namespace

Encoded encode(const QString &original, const QString &edited, const CardText::StoredForm &form)
{
    using CardText::Encoding;
    Encoded out;
    out.form = form;
    switch (form.encoding) {
    case Encoding::Utf8:
        out.bytes = bytesOf(edited, form.utf8Bom);
        break;
    case Encoding::Latin1:
        if (fitsLatin1(edited)) {
            out.bytes = edited.toLatin1();
        } else {
            out.bytes = edited.toUtf8();
            out.form = {};
            out.becameUtf8 = true;
        }
        break;
    case Encoding::Mixed: {
        // The edit lies between the longest common start and end of the two
        // texts; the stray bytes outside it stay, moved with their text.
        const qsizetype shorter = std::min(original.size(), edited.size());
        qsizetype start = 0;
        while (start < shorter && original.at(start) == edited.at(start))
            ++start;
        qsizetype end = 0;
        while (end < shorter - start
               && original.at(original.size() - 1 - end) == edited.at(edited.size() - 1 - end))
            ++end;
        const qsizetype shift = edited.size() - original.size();
        QList<qsizetype> strays;
        for (const qsizetype at : form.strayBytes) {
            if (at < start)
                strays.append(at);
            else if (at >= original.size() - end)
                strays.append(at + shift);
        }
        out.bytes = withStrayBytes(edited, strays);
        out.form.strayBytes = strays;
        if (strays.isEmpty())
            out.form.encoding = Encoding::Utf8;
        break;
    }
    }
    return out;
}

QString becameUtf8Banner()
{
    return QStringLiteral("Saved as UTF-8: a character typed is not in the card's Latin-1 encoding.\r\n\r\nClick me "
                          "to close.");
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

int writeText(Database &db, qint64 rowId, const QString &text, const QByteArray &bytes, const QDateTime &when)
{
    Query update = db.prepareStatement(QStringLiteral(
        "UPDATE cards SET cardDataText = ?, p_size = ?, p_modificationDate = ? WHERE rowID = ?;"));
    update.bindBytesInPlace(1, bytes);
    update.bind(2, QString::number(sizeOf(text)));
    update.bind(3, StoredDate::sqlDateTime(when));
    update.bind(4, rowId);
    update.execute();
    const int changed = db.changes();
    update.reset();
    return changed;
}

QString causeOf(const DatabaseError &error)
{
    if (error.isDiskFull())
        return QStringLiteral("The disk is full.");
    if (error.kind() == DatabaseErrorKind::Busy)
        return QStringLiteral("Another program is using the card store.");
    QString cause = error.message().trimmed();
    if (!cause.endsWith(QLatin1Char('.')))
        cause += QLatin1Char('.');
    return cause;
}

QString failureText(const DatabaseError &error)
{
    return QStringLiteral("The card was not saved. %1 Your changes are still in the card.").arg(causeOf(error));
}

QString missingRowText()
{
    return QStringLiteral("The card was not saved: it is no longer in the card store. Your changes are still in the card.");
}

} // namespace CardSave
