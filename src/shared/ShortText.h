#pragma once

#include <QChar>
#include <QString>

// A text longer than `length` shortened to `length` characters: its first
// `head` and its end about an ellipsis, never half a character.
inline QString shortenedInMiddle(const QString &text, qsizetype length, qsizetype head)
{
    if (text.size() <= length)
        return text;
    qsizetype tail = length - 1 - head;
    if (text.at(head - 1).isHighSurrogate())
        --head;
    if (text.at(text.size() - tail).isLowSurrogate())
        --tail;
    return text.left(head) + QChar(0x2026) + text.right(tail);
}
