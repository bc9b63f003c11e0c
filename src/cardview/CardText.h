#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Card text as the store holds it (bytes) and as the card areas show it.
namespace CardText {

// How a card's stored bytes became its text, which is the form a save writes
// back: every character the user did not edit goes back as the bytes it
// was read from.
enum class Encoding {
    Utf8,   // valid UTF-8
    Latin1, // not UTF-8, and no UTF-8 sequence of two or more bytes in it
    Mixed,  // UTF-8 with bytes in it that are not: each of those reads as its stray character
};

struct StoredForm
{
    Encoding encoding = Encoding::Utf8;
    // UTF-8 or Mixed: the bytes began with a byte-order mark, which the text
    // leaves out.
    bool utf8Bom = false;
};

// A byte that is not part of any UTF-8 sequence (0x80 to 0xFF) is carried in
// the text as a character of its own, its stray character, as file names
// carry such bytes (NativeName::strayCharacter: the lone low surrogate
// U+DC00 + byte). Nothing typed, pasted from another program or decoded from
// UTF-8 is ever a lone surrogate, so a stray character always stands for a
// byte read from the card (or copied from such a place in a card), and a
// save writes it back as that byte. The areas draw it as the replacement
// character.

struct Decoded
{
    QString text;
    StoredForm form;
};

// The stored bytes as text, and how they were read. With lineEndingsToLf,
// every line ending (CR, LF, CR LF) becomes LF.
Decoded decodeCard(const QByteArray &stored, bool lineEndingsToLf);

// The stored bytes as text with every line ending made LF.
QString forDisplay(const QByteArray &stored);

// The stored bytes as text, line endings as they are.
QString decode(const QByteArray &stored);

// The UTF-8 byte-order mark, and whether stored bytes begin with it.
inline constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF", 3);
bool hasUtf8Bom(QByteArrayView stored);

// True when the bytes are valid UTF-8.
bool isUtf8(const QByteArray &bytes);

// A card area lays out a whole line (paragraph) at every change of it and
// whenever it comes into view, so the cost of a key or of a screen grows
// with the length of its lines: a screen of unwrapped lines lays out every
// one of them whole. Up to this many characters in a line a card stays
// editable, with keys of a few milliseconds and a screen of such lines,
// unwrapped, in a large window shown in under 100 ms (bench/bench_display);
// a card with a longer line is shown read-only, its long lines cut into
// display rows of at most DisplayRowLength.
inline constexpr qsizetype EditableLineLength = 3000;
inline constexpr qsizetype DisplayRowLength = 1000;

// The length, in UTF-16 units, of the text's longest line. Lines end at LF,
// CR or a paragraph separator, as the card areas break them.
qsizetype longestLine(const QString &text);

// True when a line of the text is too long to keep the card editable.
inline bool needsRows(const QString &text)
{
    return longestLine(text) > EditableLineLength;
}

// The text with every line longer than `longerThan` cut into rows of at most
// `rowLength` units: after a blank near the row's end where there is one,
// never inside a character (a surrogate pair or a base with its marks).
// Shorter lines and the line endings stay as they are. For display only.
QString cutIntoRows(const QString &text, qsizetype longerThan = EditableLineLength,
                    qsizetype rowLength = DisplayRowLength);

// The banner's words for a card shown in rows.
QString rowsBanner();

} // namespace CardText
