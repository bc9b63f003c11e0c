/*
 * Converts file names between the system's bytes and QStrings. decode keeps valid UTF-8 and
 * carries each other byte as its stray character, and encode writes those characters back as
 * bytes. Only encoded paths reach lstat and opendir. fromUrl decodes a URL's raw bytes the same
 * way, and recovered repairs paths where Qt put U+FFFD, by matching the names in each folder.
 */
#include "platform/NativeName.h"

#include "platform/Utf8.h"

#include <QStringList>
#include <QUrl>

#include <dirent.h>
#include <sys/stat.h>

namespace NativeName {

namespace {

// Where the text's first stray character is, or -1.
qsizetype firstStray(QStringView text)
{
    const QChar *units = text.data();
    for (qsizetype at = 0, size = text.size(); at < size; ++at) {
        // The mask is a quick test for U+DC80..U+DCFF. isStray then excludes the low half of a
        // surrogate pair.
        if ((units[at].unicode() & 0xFF80) == 0xDC80 && isStray(units, at))
            return at;
    }
    return -1;
}

bool exists(const QString &path)
{
    struct stat info;
    // lstat does not follow links, so a dangling link still counts as existing.
    return ::lstat(encode(path).constData(), &info) == 0;
}

// The one entry of the folder whose name Qt's decoding turns into `shown`.
QString matchInFolder(const QString &folder, const QString &shown)
{
    QString found;
    int matches = 0;
    // An empty folder means the root: a path starting with "/" leaves built empty before its first
    // name.
    for (const QString &name : entriesOf(folder.isEmpty() ? QStringLiteral("/") : folder)) {
        // Re-encoding gives the name's bytes, and fromUtf8 decodes them as Qt did (U+FFFD for each
        // invalid byte), so the two can be compared.
        if (QString::fromUtf8(encode(name)) == shown) {
            found = name;
            ++matches;
        }
    }
    // Two names that decode alike are ambiguous, so neither is returned.
    return matches == 1 ? found : QString();
}

} // namespace

QStringList entriesOf(const QString &folder)
{
    QStringList names;
    DIR *listing = ::opendir(encode(folder).constData());
    if (!listing)
        return names;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArrayView name(entry->d_name);
        if (name != ".." && name != ".")
            names.append(decode(name));
    }
    ::closedir(listing);
    return names;
}

QString decode(QByteArrayView bytes)
{
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    QString name;
    name.reserve(size);
    const auto run = [&](qsizetype from, qsizetype to) { name.append(QString::fromUtf8(bytes.sliced(from, to - from))); };
    // The lambdas append each valid run as UTF-8 and each other byte as its stray character.
    Utf8::split(data, size, run, [&](uchar stray) { name.append(strayCharacter(stray)); });
    return name;
}

bool holdsStrayBytes(QStringView name)
{
    return firstStray(name) >= 0;
}

QByteArray encode(QStringView name)
{
    QByteArray bytes;
    appendEncoded(bytes, name);
    return bytes;
}

bool appendEncoded(QByteArray &bytes, QStringView text)
{
    const qsizetype first = firstStray(text);
    if (first < 0) {
        bytes.append(text.toUtf8());
        return false;
    }
    bytes.append(text.first(first).toUtf8());
    const qsizetype start = bytes.size();
    const qsizetype size = text.size();
    // Three bytes per remaining unit is the most needed: a pair takes four bytes for two units,
    // and a stray takes one. For example, 5 units reserve 15 bytes, and the excess is truncated.
    bytes.resize(start + (size - first) * 3);
    char *out = bytes.data() + start;
    const char16_t *units = text.utf16();
    for (qsizetype at = first; at < size; ++at) {
        const char32_t unit = units[at];
        if (unit < 0x80) {
            *out++ = char(unit);
        } else if (unit < 0x800) {
            *out++ = char(0xC0 | (unit >> 6));
            *out++ = char(0x80 | (unit & 0x3F));
        } else if (QChar::isHighSurrogate(unit) && at + 1 < size && QChar::isLowSurrogate(units[at + 1])) {
            // Both units of the pair are consumed and written as one four-byte sequence.
            const char32_t code = QChar::surrogateToUcs4(char16_t(unit), units[++at]);
            *out++ = char(0xF0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3F));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        } else if ((unit & 0xFF80) == 0xDC80) { // lone: a pair was taken whole above
            *out++ = strayByte(QChar(char16_t(unit)));
        } else if (QChar::isSurrogate(unit)) {
            *out++ = '?';
        } else {
            *out++ = char(0xE0 | (unit >> 12));
            *out++ = char(0x80 | ((unit >> 6) & 0x3F));
            *out++ = char(0x80 | (unit & 0x3F));
        }
    }
    bytes.truncate(out - bytes.constData());
    return true;
}

QString fromUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return QString();
    // Percent-decoding the fully encoded path gives the raw bytes, which decode keeps even when
    // they are not UTF-8.
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    const QString host = url.host();
    // A file URL naming another host is a network share's path, as Qt gives it.
    if (!host.isEmpty() && host != QLatin1String("localhost"))
        return url.toLocalFile();
    return decode(path);
}

QString recovered(const QString &path)
{
    if (!path.contains(QChar::ReplacementCharacter) || exists(path))
        return path;
    const QStringList parts = path.split(QLatin1Char('/'));
    QString built;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString part = parts.at(i);
        if (part.contains(QChar::ReplacementCharacter)) {
            const QString candidate = i == 0 ? part : built + QLatin1Char('/') + part;
            // Only a part that does not exist as written is matched, and a part with no single
            // match leaves the whole path unchanged.
            if (!exists(candidate)) {
                const QString match = matchInFolder(built, part);
                if (match.isEmpty())
                    return path;
                part = match;
            }
        }
        built = i == 0 ? part : built + QLatin1Char('/') + part;
    }
    return built;
}

} // namespace NativeName
