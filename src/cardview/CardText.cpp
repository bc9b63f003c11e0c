#include "cardview/CardText.h"

#include <QLocale>
#include <QStringDecoder>

#include <algorithm>

namespace CardText {

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString decode(const QByteArray &stored)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(stored);
    if (decoder.hasError())
        text = QString::fromLatin1(stored);
    return text;
}

QString forDisplay(const QByteArray &stored)
{
    QString text = decode(stored);
    // One pass, in place: CR LF and lone CR become LF.
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QChar *out = text.data();
    const QChar *in = text.constData();
    const qsizetype size = text.size();
    qsizetype length = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (in[i] == QLatin1Char('\r')) {
            out[length++] = QLatin1Char('\n');
            if (i + 1 < size && in[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            out[length++] = in[i];
        }
    }
    text.truncate(length);
    return text;
}

} // namespace CardText

namespace CardText {

namespace {

bool endsLine(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Where the row that begins at `from` ends, for a line that ends at `end`.
qsizetype rowEnd(const QChar *text, qsizetype from, qsizetype end, qsizetype rowLength)
{
    qsizetype cut = from + rowLength;
    if (cut >= end)
        return end;
    // After the last blank in the row's last tenth, when there is one.
    for (qsizetype at = cut; at > cut - rowLength / 10 && at > from + 1; --at) {
        if (isBlank(text[at - 1]))
            return at;
    }
    // Otherwise before the character that would be split (a run of marks
    // longer than half a row is cut where it stands).
    auto splits = [text](qsizetype at) { return text[at].isLowSurrogate() || text[at].isMark(); };
    qsizetype at = cut;
    while (at > from + rowLength / 2 && splits(at))
        --at;
    return splits(at) ? cut : at;
}

} // namespace

qsizetype longestLine(const QString &text)
{
    const QChar *const begin = text.constData();
    const QChar *const end = begin + text.size();
    qsizetype longest = 0;
    const QChar *start = begin;
    for (const QChar *at = begin; at != end; ++at) {
        if (endsLine(*at)) {
            longest = std::max<qsizetype>(longest, at - start);
            start = at + 1;
        }
    }
    return std::max<qsizetype>(longest, end - start);
}

QString cutIntoRows(const QString &text, qsizetype longerThan, qsizetype rowLength)
{
    if (rowLength < 1 || longestLine(text) <= longerThan)
        return text;
    const QChar *const chars = text.constData();
    const qsizetype size = text.size();
    QString rows;
    rows.reserve(size + size / rowLength + 1);
    qsizetype start = 0;
    for (qsizetype at = 0; at <= size; ++at) {
        if (at < size && !endsLine(chars[at]))
            continue;
        if (at - start > longerThan) {
            for (qsizetype from = start; from < at;) {
                const qsizetype to = rowEnd(chars, from, at, rowLength);
                rows.append(chars + from, to - from);
                if (to < at)
                    rows.append(QLatin1Char('\n'));
                from = to;
            }
        } else {
            rows.append(chars + start, at - start);
        }
        if (at < size)
            rows.append(chars[at]);
        start = at + 1;
    }
    return rows;
}

QString rowsBanner()
{
    return QStringLiteral("Read-only: a line is over %1 characters, shown cut into rows.\r\n\r\nClick me to close.")
        .arg(QLocale(QLocale::English).toString(EditableLineLength));
}

} // namespace CardText
