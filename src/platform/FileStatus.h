#pragma once

#include <QString>

#include <optional>

// What the system says of a path now, in one call; paths as NativeName
// carries them.
namespace FileStatus {

enum class Kind {
    Missing,
    File,       // a regular file (or a link to one)
    Folder,     // a folder (or a link to one)
    Other,      // a FIFO, a device, a socket
    Unreadable, // not looked at: a folder on the way cannot be entered, a loop of links
};

struct Status
{
    Kind kind = Kind::Missing; // nothing there, also a link that leads nowhere
    qint64 size = 0;
    // Milliseconds since the epoch; bornMs is -1 where the file system keeps
    // no birth time.
    qint64 modifiedMs = 0;
    qint64 bornMs = -1;
};

// Follows links.
Status of(const QString &path);

// Which file a path leads to (links followed): two paths with one identity
// are one file, whatever names lead to it (hard links, symbolic links).
struct Identity
{
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const Identity &) const = default;
};
// None when nothing is at the path (or it cannot be looked at).
std::optional<Identity> identityOf(const QString &path);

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
