#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include <sys/stat.h>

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

// When a file was made, in nanoseconds since the epoch; none where the file
// system keeps no birth time.
using Birth = std::optional<qint64>;

// A file while it lives: the system gives a freed number to a new file,
// which is born at another time.
struct Instance
{
    Identity identity;
    Birth born;

    // Both birth times are known: whether two of one identity are one file
    // can be told.
    bool bornKnownWith(const Instance &other) const { return born && other.born; }
    // One file as far as can be told: one identity, and one birth time where
    // both are known.
    bool mayBe(const Instance &other) const
    {
        return identity == other.identity && (!bornKnownWith(other) || *born == *other.born);
    }
};
Instance instanceOf(const struct ::stat &info, Birth born);
// The birth time of an open file.
Birth bornOf(int descriptor);

// What a path's last part stands in, as text: the path up to its last "/"
// (the folder, "/" for a file at the root, "." for a bare name), and the
// part after it. Nothing is tidied: "a/b/.." stays in "a/b", which the
// system resolves, links and all, when the folder is used.
QString folderOf(const QString &path);
QString lastPartOf(const QString &path);
// The path with each run of "/" made one, as the system reads it; "." and
// ".." parts stay for the system to resolve.
QString slashesMerged(const QString &path);
// The path made absolute against the current folder as the system gives it
// (its bytes kept, whatever they are), not tidied: a final "/" stays.
QString absolutePathOf(const QString &path);

// What stands at a name in a folder, as that folder finds it, through a
// handle of the folder (fstatat): a folder may take other names for one of
// its files (one that ignores letter case, or one that compares names
// normalised and case-folded, as Linux casefold folders do), so two names
// are one file when this finds one for both, never because their text
// agrees. A link at the name is followed when followLink. False, with
// errno, when nothing is found or the folder cannot be searched. Where born
// is given, it gets the birth time of what was found, from the same look.
bool lookUp(int folder, const QByteArray &name, struct ::stat &found, bool followLink, Birth *born = nullptr);
// Test seam: while set, lookUp asks it in place of statx (same arguments
// and result). Any thread; set it while no look is under way.
using LookUpSeam = int (*)(int folder, const char *name, int flags, unsigned int mask, struct ::statx *found);
void setLookUpSeam(LookUpSeam seam);

// The card store's files: the store and the files SQLite keeps beside it
// under its name ("-journal", "-wal", "-shm"), none of which is ever a
// user's file. A value any thread may hold; each check looks at the files as
// they are at that moment, by device and inode, never by the text of a path.
class StoreFiles
{
public:
    StoreFiles() = default;
    // The stores' paths (empty ones are left out). A path that is a link
    // stands for its target as well, as the system resolves it now: SQLite
    // keeps the companions beside the file it opens, not beside the link.
    explicit StoreFiles(const QStringList &stores);

    bool isEmpty() const { return m_stores.isEmpty(); }
    // The file (a path's, or an open descriptor's) is one of them.
    bool holds(const Identity &file) const;
    // The name in that folder (a handle) is one of them, whether that file
    // is there now or not: the folder is a store's, and the name is the
    // store's name with or without a companion's suffix, in any letter case,
    // or, as the folder finds it, a name whose part before that suffix
    // leads to the store's file there (the folder may take "CAFÉ.DB" for
    // "café.db"; a journal has no file between two writes, so only its
    // stem can be looked up).
    bool holdsName(int folder, const QString &name) const;
    // The path is one of them as the system resolves it: the file it leads
    // to, or its folder and last part (a file that is not there yet),
    // looked up through a handle of that folder.
    bool holdsPath(const QString &path) const;

private:
    QStringList m_stores;
};

// Keeps a descriptor open for as long as the process runs: one found to be
// of the card store's files, whose close would end every lock the process
// holds on that file. Any thread.
void keepOpen(int descriptor);

// The path itself is a symbolic link.
bool isLink(const QString &path);

inline bool isFolder(const QString &path)
{
    return of(path).kind == Kind::Folder;
}

// The path a symbolic link leads to in the end, with no links left in it;
// empty when it leads nowhere.
QString finalTarget(const QString &path);

} // namespace FileStatus
