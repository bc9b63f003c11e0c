#pragma once

#include <QByteArray>
#include <QString>

// Card text as the store holds it (bytes) and as the card areas show it.
namespace CardText {

// The stored bytes as text with every line ending (CR, LF, CR LF) made LF.
// Bytes that are not valid UTF-8 are shown readably as Latin-1; nothing is
// written back until the user saves an edit.
QString forDisplay(const QByteArray &stored);

// The stored bytes as text, line endings as they are: UTF-8, or Latin-1
// where the bytes are not valid UTF-8.
QString decode(const QByteArray &stored);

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
