/*
 * Answers available() from the function set through setAvailableSource() when there is one, and
 * otherwise from the MemAvailable line of /proc/meminfo, turned from kilobytes into bytes; no
 * readable file, no such line or an unparsable number gives none.
 */
#include "platform/SystemMemory.h"

#include <QFile>

namespace SystemMemory {

namespace {

std::function<std::optional<quint64>()> &source()
{
    static std::function<std::optional<quint64>()> answer;
    return answer;
}

} // namespace

std::optional<quint64> available()
{
    if (source())
        return source()();
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "MemAvailable:   12345678 kB"
    for (const QByteArray &line : info.readAll().split('\n')) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        // Skips the 13 characters of "MemAvailable:"; for example "   12345678 kB" trims and chops
        // to 12345678, which gives 12641974272 bytes.
        QByteArray value = line.mid(13).trimmed();
        if (value.endsWith("kB"))
            value.chop(2);
        bool ok = false;
        const quint64 kilobytes = value.trimmed().toULongLong(&ok);
        return ok ? std::optional<quint64>(kilobytes * 1024) : std::nullopt;
    }
    return std::nullopt;
}

void setAvailableSource(std::function<std::optional<quint64>()> answer)
{
    source() = std::move(answer);
}

} // namespace SystemMemory
