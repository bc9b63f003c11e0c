#pragma once

#include <QString>

class QTextDocument;

// The rules of editing a card's text, without widgets: the card-text limit,
// the text a card area holds, and whether an edit changed the card.
namespace CardEdits {

// A card's text may hold up to this many characters (code points) after an edit.
inline constexpr qsizetype Limit = 1'000'000;

// The number of characters (code points) of a text: a surrogate pair counts
// once, a lone surrogate (a stray byte's character, see CardText) once.
qsizetype characterCount(QStringView text);

// True when the text is over the limit. The text is counted only when its length in units is over the limit (a code
// point takes one or two units), so that most calls cost nothing.
bool overLimit(const QString &text);

// The text of an area's document as the area holds it: every character as
// it is (no-break spaces, line separators U+2028, NUL stay), paragraph breaks
// as LF. (QTextDocument::toPlainText turns U+00A0 into a blank and U+2028
// into LF.)
QString textOf(const QTextDocument *document);
// A range of it, [from, from + length), the same way.
QString textOf(const QTextDocument *document, int from, int length);

// A text as a card area gives it back once it has been put in: CR LF, a lone
// CR and U+2029 each become LF. Returns the text itself (shared) when it
// holds none of them.
QString asAreaHolds(const QString &text);

// True when the edited text differs from the stored text, exactly, letter
// case included. Line breaks compare as an area holds them (asAreaHolds), so
// that showing a card and undoing an edit leave it unchanged. The lengths are
// compared first; a copy is made only when the stored text holds a CR.
bool textsDiffer(const QString &stored, const QString &edited);
// The same, told whether the stored text holds a CR (a caller that keeps
// the answer per stored text spares a scan at every key).
bool textsDiffer(const QString &stored, const QString &edited, bool storedHoldsCr);

} // namespace CardEdits
