#include "cardview/CardText.h"

#include <QStringDecoder>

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
