#pragma once

#include "platform/FileStatus.h"
#include "platform/NativeName.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A temporary folder for files whose names are not UTF-8, which
// QTemporaryDir cannot remove by itself.
class ByteNamedFolder
{
public:
    ~ByteNamedFolder() { empty(m_dir.path()); }

    QString path() const { return m_dir.path(); }
    QByteArray bytes() const { return QFile::encodeName(m_dir.path()); }
    // A path in the folder as the program carries it.
    QString path(const QByteArray &name) const { return NativeName::decode(bytes() + '/' + name); }

    // A new file of that byte name; its path, or none when it cannot be made.
    QString file(const QByteArray &name, const QByteArray &content)
    {
        const int out = ::open((bytes() + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (out < 0)
            return QString();
        const bool whole = ::write(out, content.constData(), size_t(content.size())) == content.size();
        return ::close(out) == 0 && whole ? path(name) : QString();
    }

    // A new folder of that byte name; its path, or none.
    QString folder(const QByteArray &name)
    {
        return ::mkdir((bytes() + '/' + name).constData(), 0700) == 0 ? path(name) : QString();
    }

    static QByteArray read(const QString &path)
    {
        QByteArray content;
        const int in = ::open(NativeName::encode(path).constData(), O_RDONLY);
        if (in < 0)
            return content;
        char buffer[4096];
        for (ssize_t got; (got = ::read(in, buffer, sizeof buffer)) > 0;)
            content.append(buffer, got);
        ::close(in);
        return content;
    }

private:
    static void empty(const QString &folder)
    {
        for (const QString &name : NativeName::entriesOf(folder)) {
            const QString entry = folder + QLatin1Char('/') + name;
            if (FileStatus::isFolder(entry) && !FileStatus::isLink(entry)) {
                empty(entry);
                ::rmdir(NativeName::encode(entry).constData());
            } else {
                ::unlink(NativeName::encode(entry).constData());
            }
        }
    }

    QTemporaryDir m_dir;
};
