#pragma once

#include "export/ExportBytes.h"
#include "platform/CooperativeThread.h"
#include "platform/Database.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// What a card holds for export, read as bytes exactly as the import stored
// them: a text card's text from cardDataText, a binary card's bytes decoded
// from the upper-case hex text in cardDataHex. The two columns are never
// joined: a binary card may also hold text, which is not part of its file.
namespace ExportContent {

// The bytes that hex text stands for, two digits per byte (0-9, A-F, a-f),
// with nothing between them. None for an odd length or any other character:
// such text is never written as if it were the card's bytes.
std::optional<QByteArray> decodeHex(QByteArrayView hex);
// The same rule, decoding hexSize characters at hex into size / 2 bytes at
// out, which may be hex itself (decoding in place). False when refused; out
// then holds no meaningful bytes.
bool decodeHexInto(const char *hex, qsizetype hexSize, char *out);

// One card read for export.
struct Card
{
    enum class Status {
        Ready,      // content holds the file's bytes
        Folder,     // a folder card: it has no file content
        Missing,    // no card has this row id (any more)
        OtherType,  // neither Text, Binary nor Folder
        NotHex,     // a binary card whose stored text is not hex
        OverLimit,  // a binary card holding the import's note of a file too large
        StoreError, // the store could not be read
    };

    Status status = Status::Missing;
    qint64 rowId = 0;
    QString fileName;
    QString path;
    QString fileType;
    ExportBytes content;
    QString storeError; // SQLite's words, for StoreError
    bool storeBusy = false; // StoreError: another connection held the store past the wait

    bool ready() const { return status == Status::Ready; }
    bool isFolder() const { return status == Status::Folder; }
    // The store could not be read for the card: a StoreError, with the
    // error's words and whether the store was busy.
    void failedRead(const DatabaseError &error)
    {
        status = Status::StoreError;
        storeError = error.message().trimmed();
        storeBusy = error.kind() == DatabaseErrorKind::Busy;
    }
    // Why the card has no content to write, as the end of a sentence.
    QString reason() const;
};

// The kind of card a stored type names; letter case is ignored.
bool isTextType(const QString &fileType);
bool isBinaryType(const QString &fileType);
bool isFolderType(const QString &fileType);

// Reads cards: the name, path and type, and the one data column the type
// names, in one prepared statement; a large value (by the stored size) is
// read in pieces straight into bulk memory and a binary card's hex decoded
// in place. Store errors are caught and come back as StoreError.
class Reader
{
public:
    // Values past this many bytes are read in pieces.
    static constexpr qint64 LargeValue = qint64(1) << 20;
    // A piece of such a value read between two pauses: a few milliseconds' work.
    static constexpr qint64 ValuePiece = qint64(4) << 20;

    explicit Reader(Database &db);
    Card read(qint64 rowId);
    // The same, except that a value read in pieces is left to the caller:
    // *largeColumn then names its column (it is empty when the card needs no
    // more), and the card stays a StoreError ("not read") until finish()
    // has made its content of the stored bytes.
    Card readHead(qint64 rowId, QString *largeColumn);
    // The card's content from its data column's stored bytes: a text card's
    // as they are, a binary card's decoded in place; or why it has none.
    // Touches no shared state (safe on a pool thread).
    static void finish(Card &card, ExportBytes stored);

private:
    Database &m_db;
    Query m_query;
    bool m_prepared = false;
};

// One card, with a reader of its own.
Card read(Database &db, qint64 rowId);

// The value that Reader::readHead left to the caller, for a body that gives
// way: read from column in pieces (Reader::ValuePiece) with a pause after
// each, then finished on a pool thread, so that the window answers
// throughout. A change of the row meanwhile fails the card (StoreError,
// in words that say so); a stop asked for at a pause ends the read with
// the card not read. The current card's export and the listed run both
// read a large card this way.
CoTask readValueGivingWay(CooperativeThread &thread, Database &db, QString column, Card &card);

} // namespace ExportContent
