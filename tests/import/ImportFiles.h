#pragma once

#include "MadeUpData.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Files to import, made in a folder of their own.
class ImportFiles
{
public:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString file(const QString &name, const QByteArray &bytes)
    {
        QFile out(path(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return QString();
        return path(name);
    }

    // A file of a length whose blocks are never written (it reads as zeros).
    QString sparseFile(const QString &name, qint64 size)
    {
        QFile out(path(name));
        if (!out.open(QIODevice::WriteOnly) || !out.resize(size))
            return QString();
        return path(name);
    }

    QString folder(const QString &name)
    {
        QDir(m_dir.path()).mkpath(name);
        return path(name);
    }

    // A named pipe: opening it for reading would wait for a writer.
    QString fifo(const QString &name)
    {
        return ::mkfifo(QFile::encodeName(path(name)).constData(), 0600) == 0 ? path(name) : QString();
    }

    // A file whose first read fails (the process's own memory at address 0).
    QString unreadable(const QString &name)
    {
        return QFile::link(QStringLiteral("/proc/self/mem"), path(name)) ? path(name) : QString();
    }

    QString folderPath() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// What the original file's dates are, to see that the import leaves them.
inline QString fileDates(const QString &path)
{
    const QFileInfo info(path);
    return info.birthTime().toString(Qt::ISODateWithMs) + QLatin1Char('|')
        + info.lastModified().toString(Qt::ISODateWithMs);
}
