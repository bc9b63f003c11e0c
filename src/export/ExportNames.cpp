/*
 * Checks names before they become file names and takes stored paths apart at their last "/".
 * fileIn joins a folder only to a name that refusal accepts; originalFolder gives a folder part
 * back only when it is absolute, has no "." or ".." part, and the path holds no NUL.
 */
#include "export/ExportNames.h"

#include "platform/FileStatus.h"

#include <QDir>
#include <QStringList>

namespace ExportNames {

QString refusal(const QString &name)
{
    bool refused = name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QChar(0));
#ifdef Q_OS_WIN
    refused = refused || name.contains(QLatin1Char('\\'));
#endif
    if (!refused)
        return QString();
    return QStringLiteral("\"%1\" cannot be used as a file name.").arg(name);
}

QString fileIn(const QString &folder, const QString &name, QString *why)
{
    const QString refused = refusal(name);
    if (!refused.isEmpty()) {
        if (why)
            *why = refused;
        return QString();
    }
    // A name that passes holds no "/" and is no "." or "..": the file lies
    // directly in the folder, whatever links lead there.
    return FileStatus::slashesMerged(FileStatus::absolutePathOf(folder) + QLatin1Char('/') + name);
}

QString folderOfStoredPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Example: "/a/b/c.txt" gives "/a/b/"; "c.txt" gives empty text.
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString lastPartOfStoredPath(const QString &path)
{
    // With no "/", lastIndexOf gives -1, so mid(0) is the whole path; "/a/b" gives "b".
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString originalFolder(const QString &storedPath, QString *why)
{
    const QString folder = folderOfStoredPath(storedPath);
    bool dots = false;
    // Splitting "/a/../b/" gives "", "a", "..", "b", "", so the ".." is caught; empty parts from
    // the leading and trailing "/" pass.
    for (const QString &part : folder.split(QLatin1Char('/')))
        dots = dots || part == QLatin1String(".") || part == QLatin1String("..");
    // The NUL test covers the whole stored path, not only its folder part.
    if (folder.startsWith(QLatin1Char('/')) && !storedPath.contains(QChar(0)) && !dots)
        return folder;
    if (why) {
        // Said as it is: an absolute path may still climb out of its folder.
        *why = dots && folder.startsWith(QLatin1Char('/'))
            ? QStringLiteral("\"%1\" holds \".\" or \"..\" parts.").arg(storedPath)
            : QStringLiteral("\"%1\" is not an absolute path.").arg(storedPath);
    }
    return QString();
}

QString withLastPart(const QString &path, const QString &text)
{
    // Stopping at index 1 leaves a leading "/" alone: "/a/x" with "y" gives "/a/y", while "/x"
    // stays "/x".
    for (qsizetype i = path.size() - 1; i >= 1; --i) {
        if (path.at(i) == QLatin1Char('/'))
            return path.left(i) + QLatin1Char('/') + text;
    }
    return path;
}

} // namespace ExportNames
