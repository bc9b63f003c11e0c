/*
 * Counts and compares card text as the edit areas hold it. Characters are counted with a surrogate
 * pair as one. Text read from a document has its paragraph separators turned into LF. A stored
 * text is compared with an edited one so that line-break forms the area rewrites do not count as
 * edits. overLimit tests the UTF-16 size first and counts characters only past it.
 */
#include "cardview/CardEdits.h"

#include <QTextCursor>
#include <QTextDocument>

namespace CardEdits {

qsizetype characterCount(QStringView text)
{
    // A pair counts once; a lone surrogate (a stray byte's character) is a
    // character of its own.
    const QChar *units = text.data();
    const qsizetype size = text.size();
    qsizetype pairs = 0;
    // Each low surrogate right after a high one closes a pair: "a" plus one pair is 3 units and 1
    // pair, so the count is 2.
    for (qsizetype at = 1; at < size; ++at)
        pairs += units[at].isLowSurrogate() && units[at - 1].isHighSurrogate() ? 1 : 0;
    return size - pairs;
}

bool overLimit(const QString &text)
{
    return text.size() > Limit && characterCount(text) > Limit;
}

QString textOf(const QTextDocument *document)
{
    QString text = document->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QString textOf(const QTextDocument *document, int from, int length)
{
    if (length <= 0)
        return QString();
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    cursor.setPosition(from);
    // selectedText gives U+2029 at each block break, turned into LF below.
    cursor.setPosition(from + length, QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QString asAreaHolds(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QChar::ParagraphSeparator))
        return text;
    QString held = text;
    // CRLF goes first, so it becomes one LF, not two.
    held.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    held.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    held.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return held;
}

namespace {

// Equal lengths: equal when every unit is, a U+2029 of the stored text
// matching an LF of the edited one.
bool cardEditsSameLengthEqual(const QString &stored, const QString &edited)
{
    if (stored == edited)
        return true;
    const QChar *a = stored.constData();
    const QChar *b = edited.constData();
    for (qsizetype i = 0, n = stored.size(); i < n; ++i) {
        if (a[i] != b[i] && !(a[i] == QChar::ParagraphSeparator && b[i] == QLatin1Char('\n')))
            return false;
    }
    return true;
}

} // namespace

bool textsDiffer(const QString &stored, const QString &edited, bool storedHoldsCr)
{
    if (stored.size() == edited.size() && stored == edited)
        return false;
    // A CR in the stored text may change its length in the area, so the stored text is brought to
    // the area's form before comparing.
    if (storedHoldsCr)
        return asAreaHolds(stored) != edited;
    return stored.size() != edited.size() || !cardEditsSameLengthEqual(stored, edited);
}

bool textsDiffer(const QString &stored, const QString &edited)
{
    return textsDiffer(stored, edited, stored.contains(QLatin1Char('\r')));
}

} // namespace CardEdits
