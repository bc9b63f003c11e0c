#include "platform/NativeName.h"

#include "platform/Utf8.h"

#include <QStringList>
#include <QUrl>

#include <dirent.h>
#include <sys/stat.h>

namespace NativeName {

namespace {

constexpr char16_t EscapeBase = 0xDC00;

bool isEscape(char16_t unit)
{
    return unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF;
}

bool exists(const QString &path)
{
    struct stat info;
    return ::lstat(encode(path).constData(), &info) == 0;
}

// The one entry of the folder whose name Qt's decoding turns into `shown`.
QString matchInFolder(const QString &folder, const QString &shown)
{
    QString found;
    int matches = 0;
    for (const QString &name : entriesOf(folder.isEmpty() ? QStringLiteral("/") : folder)) {
        if (QString::fromUtf8(encode(name)) == shown) {
            found = name;
            ++matches;
        }
    }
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
    Utf8::split(data, size, run, [&](uchar stray) { name.append(QChar(char16_t(EscapeBase + stray))); });
    return name;
}

bool holdsStrayBytes(QStringView name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode()))
            ++i;
        else if (isEscape(unit))
            return true;
    }
    return false;
}

QByteArray encode(QStringView name)
{
    if (!holdsStrayBytes(name))
        return name.toUtf8();
    QByteArray bytes;
    bytes.reserve(name.size() * 3);
    qsizetype run = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (!isEscape(unit))
            continue;
        bytes.append(name.sliced(run, i - run).toUtf8());
        bytes.append(char(unit - EscapeBase));
        run = i + 1;
    }
    bytes.append(name.sliced(run).toUtf8());
    return bytes;
}

QString fromUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return QString();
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
