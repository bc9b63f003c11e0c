#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class Database;

// What a card holds for export, read as bytes exactly as the import stored
// them: a text card's text from cardDataText, a binary card's bytes decoded
// from the upper-case hex text in cardDataHex. The two columns are never
// joined: a binary card may also hold text, which is not part of its file.
namespace ExportContent {

// The bytes that hex text stands for, two digits per byte (0-9, A-F, a-f),
// with nothing between them. None for an odd length or any other character:
// such text is never written as if it were the card's bytes.
std::optional<QByteArray> decodeHex(QByteArrayView hex);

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
    QByteArray content;
    QString storeError; // SQLite's words, for StoreError

    bool ready() const { return status == Status::Ready; }
    bool isFolder() const { return status == Status::Folder; }
    // Why the card has no content to write, as the end of a sentence.
    QString reason() const;
};

// The kind of card a stored type names; letter case is ignored.
bool isTextType(const QString &fileType);
bool isBinaryType(const QString &fileType);
bool isFolderType(const QString &fileType);

// Reads the card's name, path and type, then its one data column by type.
// Store errors are caught and come back as StoreError.
Card read(Database &db, qint64 rowId);

} // namespace ExportContent
