#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

class QUrl;

// File names and paths are bytes to the system, and not every name is UTF-8.
// The program carries them in QStrings: well-formed UTF-8 decodes as usual,
// and any other byte b is carried as the lone surrogate U+DC00 + b, which
// Qt draws as a replacement mark. encode(decode(bytes)) gives the bytes back
// for every name, so a name goes to the store and back to the disk as the
// bytes it was. Every system call on a path takes encode(path); Qt's own file
// classes do not know these characters and never see such a name.
// A card's text carries its stray bytes the same way.
namespace NativeName {

// A byte that is not part of any UTF-8 sequence (0x80 to 0xFF) as the
// character that carries it, its stray character.
inline QChar strayCharacter(uchar byte)
{
    return QChar(char16_t(0xDC00 + byte));
}
// True when the unit at `at` of the text is a stray character: in
// U+DC80..U+DCFF and not the second half of a surrogate pair.
inline bool isStray(const QChar *text, qsizetype at)
{
    const char16_t unit = text[at].unicode();
    return (unit & 0xFF80) == 0xDC80 && (at == 0 || !text[at - 1].isHighSurrogate());
}
// The byte a stray character stands for.
inline char strayByte(QChar stray)
{
    return char(stray.unicode() & 0xFF);
}

QString decode(QByteArrayView bytes);
QByteArray encode(QStringView name);
// encode(text) after `bytes`, in one pass over the text: UTF-8, each stray
// character as its byte, any other lone surrogate as '?' (as Qt's toUtf8
// writes it). True when a stray byte was written.
bool appendEncoded(QByteArray &bytes, QStringView text);

// True when the name holds bytes that are not UTF-8.
bool holdsStrayBytes(QStringView name);

// The names in a folder, "." and ".." left out; none when it cannot be read.
QStringList entriesOf(const QString &folder);

// A local file's path as the URL's bytes give it (QUrl::toLocalFile turns
// bytes that are not UTF-8 into replacement marks); empty for another URL.
QString fromUrl(const QUrl &url);

// A path that came through Qt's own decoding (a file dialog's answer, where
// each byte that is not UTF-8 became U+FFFD), with each such part of it
// matched to the one name in its folder that decodes to it. The path as it
// is when it names a file already, or when no single name matches.
QString recovered(const QString &path);

} // namespace NativeName
