#include "platform/ReplacingFile.h"

#include "platform/NativeName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nativeName(const QString &path)
{
    return NativeName::encode(path);
}

const QRegularExpression &temporaryPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\.tavrel-(\\d+)-[A-Za-z0-9]{8}\\.part$"));
    return pattern;
}

// A new temporary's name: small letters only, so that its capitals name
// another file wherever letter case counts.
QString newTemporaryName()
{
    QString letters(8, QLatin1Char('a'));
    for (QChar &c : letters)
        c = QLatin1Char(char('a' + QRandomGenerator::system()->bounded(26)));
    return QStringLiteral(".tavrel-%1-%2.part").arg(qint64(::getpid())).arg(letters);
}

// Makes a new temporary in the folder, 0600; its descriptor, or -1 with errno.
int makeTemporary(const QString &folder, QString &path)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        path = QDir(folder).filePath(newTemporaryName());
        const int descriptor =
            ::open(nativeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

// The process's umask, read without changing it (umask() would, for every
// thread at once).
mode_t processUmask()
{
    static const mode_t mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("Umask:")) {
                    bool ok = false;
                    const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                    if (ok)
                        return mode_t(value & 0777);
                }
            }
        }
        return mode_t(022);
    }();
    return mask;
}

} // namespace

ReplacingFile::ReplacingFile(QString file)
    : m_file(std::move(file))
{
}

ReplacingFile::~ReplacingFile()
{
    cancel();
}

bool ReplacingFile::open()
{
    cancel();
    m_error.clear();
    m_descriptor = makeTemporary(QFileInfo(m_file).absolutePath(), m_temporary);
    if (m_descriptor < 0) {
        m_error = qt_error_string(errno);
        m_temporary.clear();
        return false;
    }
    return true;
}

qint64 ReplacingFile::write(const char *data, qint64 size)
{
    if (m_descriptor < 0) {
        m_error = QStringLiteral("The file is not open.");
        return -1;
    }
    qint64 written = 0;
    while (written < size) {
        const ssize_t taken = ::write(m_descriptor, data + written, size_t(std::min<qint64>(size - written, 1 << 30)));
        if (taken < 0) {
            if (errno == EINTR)
                continue;
            m_error = qt_error_string(errno);
            break;
        }
        if (taken == 0)
            break;
        written += taken;
    }
    return written;
}

bool ReplacingFile::syncWith(int (*sync)(int))
{
    if (m_descriptor < 0) {
        m_error = QStringLiteral("The file is not open.");
        return false;
    }
    if (sync(m_descriptor) != 0) {
        m_error = qt_error_string(errno);
        cancel();
        return false;
    }
    return true;
}

bool ReplacingFile::commit()
{
    return syncWith(::fsync) && place();
}

bool ReplacingFile::syncFileSystem()
{
    return syncWith(::syncfs);
}

quint64 ReplacingFile::fileSystem() const
{
    struct stat status;
    if (m_descriptor < 0 || ::fstat(m_descriptor, &status) != 0)
        return 0;
    return quint64(status.st_dev);
}

bool ReplacingFile::place()
{
    if (m_descriptor < 0) {
        m_error = QStringLiteral("The file is not open.");
        return false;
    }
    // The permissions of the file replaced, or the umask's for a new one.
    mode_t mode = 0666 & ~processUmask();
    struct stat existing;
    if (::lstat(nativeName(m_file).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        mode = existing.st_mode & 07777;
    if (::rename(nativeName(m_temporary).constData(), nativeName(m_file).constData()) != 0) {
        m_error = qt_error_string(errno);
        cancel();
        return false;
    }
    m_temporary.clear();
    // Only now, under the file's name: the temporary is never wider than 0600.
    ::fchmod(m_descriptor, mode);
    ::close(m_descriptor);
    m_descriptor = -1;
    return true;
}

void ReplacingFile::cancel()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(nativeName(m_temporary).constData());
        m_temporary.clear();
    }
}

bool ReplacingFile::isTemporaryName(const QString &name)
{
    return temporaryPattern().match(name).hasMatch();
}

int ReplacingFile::removeLeftovers(const QString &folder)
{
    const QStringList names = NativeName::entriesOf(folder);
    int removed = 0;
    for (const QString &name : names) {
        const QRegularExpressionMatch match = temporaryPattern().match(name);
        if (!match.hasMatch())
            continue;
        const pid_t pid = pid_t(match.captured(1).toLongLong());
        // A write of this program, or of one still running, may be under way.
        if (pid == ::getpid() || pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        const QByteArray path = nativeName(QDir(folder).filePath(name));
        struct stat info;
        if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()
            || (info.st_mode & 07777) != (S_IRUSR | S_IWUSR))
            continue;
        if (::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

std::optional<bool> ReplacingFile::tellsCaseApart(const QString &folder)
{
    QString probe;
    const int descriptor = makeTemporary(folder, probe);
    if (descriptor < 0)
        return std::nullopt;
    struct stat made;
    struct stat other;
    const QString capitals = QDir(folder).filePath(QFileInfo(probe).fileName().toUpper());
    const bool apart = ::fstat(descriptor, &made) != 0 || ::stat(nativeName(capitals).constData(), &other) != 0
        || made.st_ino != other.st_ino || made.st_dev != other.st_dev;
    ::close(descriptor);
    ::unlink(nativeName(probe).constData());
    return apart;
}
