#pragma once

#include <QString>

// What the system says of a path now, in one call; paths as NativeName
// carries them.
namespace FileStatus {

enum class Kind {
    Missing,
    File,   // a regular file (or a link to one)
    Folder, // a folder (or a link to one)
    Other,  // a FIFO, a device, a socket
};

struct Status
{
    Kind kind = Kind::Missing; // also for a link that leads nowhere
    qint64 size = 0;
    // Milliseconds since the epoch; bornMs is -1 where the file system keeps
    // no birth time.
    qint64 modifiedMs = 0;
    qint64 bornMs = -1;
};

// Follows links.
Status of(const QString &path);

// The path itself is a symbolic link.
bool isLink(const QString &path);

inline bool isFolder(const QString &path)
{
    return of(path).kind == Kind::Folder;
}

// The path a symbolic link leads to in the end, with no links left in it;
// empty when it leads nowhere.
QString finalTarget(const QString &path);
// What a symbolic link names, as an absolute path (it may not exist).
QString linkTarget(const QString &path);

} // namespace FileStatus
