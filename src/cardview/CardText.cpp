#include "cardview/CardText.h"

#include "platform/NativeName.h"
#include "platform/Utf8.h"

#include <QLocale>
#include <QStringDecoder>

#include <algorithm>

namespace CardText {

namespace {

bool holdsMultiByteSequence(const QByteArray &stored)
{
    const auto *bytes = reinterpret_cast<const uchar *>(stored.constData());
    const qsizetype size = stored.size();
    for (qsizetype at = 0; at < size; ++at) {
        if (bytes[at] >= 0x80 && Utf8::sequenceLength(bytes, at, size) > 1)
            return true;
    }
    return false;
}

// CR LF and lone CR become LF, in one pass, in place.
void lineEndingsToLf(QString &text)
{
    if (!text.contains(QLatin1Char('\r')))
        return;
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
}

} // namespace

bool hasUtf8Bom(QByteArrayView stored)
{
    return stored.startsWith(Utf8Bom);
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

Decoded decodeCard(const QByteArray &stored, bool lineEndings)
{
    Decoded card;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    card.text = decoder.decode(stored); // a leading byte-order mark is left out
    if (!decoder.hasError()) {
        card.form.utf8Bom = hasUtf8Bom(stored);
    } else if (!holdsMultiByteSequence(stored)) {
        card.form.encoding = Encoding::Latin1;
        card.text = QString::fromLatin1(stored);
    } else {
        // A leading byte-order mark is left out and noted, as in UTF-8.
        card.form.encoding = Encoding::Mixed;
        card.form.utf8Bom = hasUtf8Bom(stored);
        card.text = NativeName::decode(card.form.utf8Bom ? stored.sliced(Utf8Bom.size()) : stored);
    }
    if (lineEndings)
        lineEndingsToLf(card.text);
    return card;
}

QString forDisplay(const QByteArray &stored)
{
    return decodeCard(stored, true).text;
}

QString decode(const QByteArray &stored)
{
    return decodeCard(stored, false).text;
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
    // longer than half a row is cut where it stands). A stray character is
    // a character of its own.
    auto splits = [text](qsizetype at) {
        return (text[at].isLowSurrogate() && text[at - 1].isHighSurrogate()) || text[at].isMark();
    };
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
