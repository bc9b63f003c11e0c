/*
 * Turns an edited card's text into the bytes to store and writes them with the card's trimmed size
 * and a date. encode keeps a Latin-1 card Latin-1 while each character fits; otherwise it makes
 * the whole card UTF-8 (Mixed when stray characters remain), and its bytes are what writeText
 * binds. causeOf, failureText and missingRowText give the words for a thrown DatabaseError and for
 * a row that is gone.
 */
#include "cardview/CardSave.h"

#include "app/StoreConnection.h"
#include "cardview/CardEdits.h"
#include "platform/Database.h"
#include "platform/NativeName.h"
#include "shared/StoredDate.h"

namespace CardSave {

namespace {

// No-break spaces and other white space are not trimmed, so they count toward the size.
bool cardSaveIsTrimmed(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// True when every character is a Latin-1 one or a stray byte's.
bool fitsLatin1(const QString &text)
{
    const QChar *units = text.constData();
    for (qsizetype at = 0, size = text.size(); at < size; ++at) {
        // A unit above 0xFF passes only as a stray character, which is a single lone surrogate
        // unit.
        if (units[at].unicode() > 0xFF && !NativeName::isStray(units, at))
            return false;
    }
    return true;
}

// The text as Latin-1, each stray character as the byte it stands for; only
// for a text that fits.
QByteArray latin1Of(const QString &text)
{
    // toLatin1 gives one byte per UTF-16 unit, so bytes[at] lines up with units[at]; each stray
    // unit's byte is then overwritten with the byte it stands for.
    QByteArray bytes = text.toLatin1();
    const QChar *units = text.constData();
    for (qsizetype at = 0, size = text.size(); at < size; ++at) {
        if (units[at].unicode() > 0xFF)
            bytes[at] = NativeName::strayByte(units[at]);
    }
    return bytes;
}

} // namespace

QByteArray bytesOf(const QString &text, bool utf8Bom)
{
    QByteArray bytes;
    if (utf8Bom) {
        // Room for the three mark bytes and at most three UTF-8 bytes per UTF-16 unit.
        bytes.reserve(3 + text.size() * 3);
        bytes.append(CardText::Utf8Bom);
    }
    NativeName::appendEncoded(bytes, text);
    return bytes;
}

Encoded encode(const QString &text, const CardText::StoredForm &form)
{
    using CardText::Encoding;
    Encoded out;
    out.form = form;
    if (form.encoding == Encoding::Latin1) {
        if (fitsLatin1(text)) {
            out.bytes = latin1Of(text);
            return out;
        }
        // The default form is UTF-8 without a byte-order mark, so a card that leaves Latin-1 is
        // written with no mark.
        out.form = {};
        out.becameUtf8 = true;
    }
    if (out.form.utf8Bom)
        out.bytes.append(CardText::Utf8Bom);
    // The result, named for strays written as raw bytes, picks Mixed over Utf8 for the form
    // returned.
    const bool strays = NativeName::appendEncoded(out.bytes, text);
    out.form.encoding = strays ? Encoding::Mixed : Encoding::Utf8;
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
    // For example, " \tab c\r\n" trims to "ab c", size 4; an all-blank text gives 0.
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
    // Read before reset; 0 means no row had this rowID.
    const int changed = db.changes();
    update.reset();
    return changed;
}

QString causeOf(const DatabaseError &error)
{
    // Disk full is checked first, then Busy; any other error takes the store connection's wording.
    if (error.isDiskFull())
        return QStringLiteral("The disk is full.");
    if (error.kind() == DatabaseErrorKind::Busy)
        return QStringLiteral("Another program is using the card store.");
    return StoreConnection::causeText(error);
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
