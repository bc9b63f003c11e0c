#pragma once

#include "cardview/CardText.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class Database;
class DatabaseError;

// Writing a card's edited text, without widgets.
namespace CardSave {

// The bytes stored for a text: its UTF-8, every character as it is (line
// endings are LF as the areas hold them), each stray byte's character as
// that byte (NativeName::strayCharacter), after a UTF-8 byte-order mark when
// the stored bytes began with one.
QByteArray bytesOf(const QString &text, bool utf8Bom);

// The bytes to store for a card's edited text, in the form its stored bytes
// were read in (`form`): every character the user did not edit is written as
// the bytes it was read from, a stray byte's character as that byte wherever
// it now stands. A Latin-1 card stays Latin-1 while every character fits; one
// that does not makes the whole card UTF-8 (becameUtf8). Line endings are as
// the text holds them.
struct Encoded
{
    QByteArray bytes;
    CardText::StoredForm form; // the form of the bytes written
    bool becameUtf8 = false;
};
Encoded encode(const QString &text, const CardText::StoredForm &form);

// The banner's words for a Latin-1 card saved as UTF-8.
QString becameUtf8Banner();

// The card's size as saved: the number of characters (code points) of the
// text without its leading and trailing blanks, tabs, CRs and LFs (other
// white space, such as a no-break space, counts).
qint64 sizeOf(const QString &text);

// Writes the text's bytes, its size and the modification date `when` into
// the card `rowId`: one bound UPDATE in autocommit, so a crash leaves the old
// or the new text. Returns the number of rows changed (1, or 0 for a row that
// no longer exists); a store error throws DatabaseError.
int writeText(Database &db, qint64 rowId, const QString &text, const QByteArray &bytes, const QDateTime &when);

// Why a write to the store failed, as a sentence.
QString causeOf(const DatabaseError &error);

// The words that tell why a save failed.
QString failureText(const DatabaseError &error);
QString missingRowText();

} // namespace CardSave
