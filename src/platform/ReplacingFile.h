#pragma once

#include "platform/FileStatus.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/types.h>

// Writes a file whole or not at all. The bytes go to a temporary file of
// this program's own name in the file's folder (".tavrel-<process id>-<8
// letters>.part", made 0600 whatever the umask), which takes the file's name
// only once every byte was written and synced. Just before it does, it gets
// the permissions of the file it replaces (a new file the umask's), and its
// owner and group where the system lets this process give them, so that the
// file at that name always has its own. The 8 letters of a temporary's name
// tell its file (its number and, where the file system keeps one, its birth
// time): the file gets that name only once made (made without a name, or
// under another name first). A temporary left by a program that was killed
// is removed by the next write into that folder (removeLeftovers) only while
// the name still tells the file under it: whatever another program put
// under such a name, or the file a killed write had just displaced, stays.
//
// Every call works relative to the folder (openat, renameat, unlinkat on a
// handle of the folder), so only the length of a name counts, never that of
// the temporary's whole path: a file whose path is near the system's limit
// is written like any other. A temporary keeps the handle of the folder it
// was made in until it is placed or removed (the temporaries of one folder
// share one handle): one whose folder was moved or removed meanwhile is not
// placed, since its file is no longer at the path, and is removed where it
// lies.
//
// Safe on any thread: an instance touches no state that another one changes
// unguarded.
class ReplacingFile
{
public:
    // The file to write; the caller resolves links it means to write
    // through. The path is taken as given: its folder is the text before its
    // last "/" (the working folder when it has none), resolved by the
    // system, links and "..", when it is opened. Just before the temporary
    // takes the file's name, the name is looked up through the folder's
    // handle, as the folder finds names, and only nothing or a regular file
    // is replaced: a folder that is one of the refused files', with one of
    // their names, or one of them standing at the name, gets nothing
    // (refusal() StoreFile); nor does a link standing at the name (Link), a
    // folder (Folder), a FIFO, a socket or a device (NotRegularFile), or a
    // file that another write of the same run placed and that is still at
    // its name (SameFile, see PlacedFiles). A regular file is replaced by
    // exchanging the two names: what the exchange took from the name is
    // removed only when it is the file the look passed, else put back (so
    // is that file where it cannot be removed, and the write fails). Should
    // the temporary's name then hold another file than this write's
    // (another program moved the names meanwhile), that file is moved to a
    // name beside the file that tells it (keptAs()), and the write is not
    // placed.
    explicit ReplacingFile(QString file, FileStatus::StoreFiles refused = {});
    // A temporary that was not committed is removed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Makes the temporary. False, with errorString(), when it cannot.
    bool open();
    // Writes every byte, or fewer when the disk refuses (errorString() says
    // why); the count written.
    qint64 write(const char *data, qint64 size);
    // Ends the writing: the temporary's handle is closed, and its bytes wait
    // in it for commit(), or for syncFileSystem() and place(). A temporary
    // that waits so holds no open file of its own, however many wait at
    // once: only its folder's handle, shared by every temporary there. False,
    // with errorString(), when the close told of a failed write: the
    // temporary is removed.
    bool finishWriting();
    // Syncs the temporary, puts it in the file's place and syncs the folder,
    // so that the new name lasts too. False, with errorString(), when that
    // failed (also when the folder at the file's path is no longer the one
    // the temporary was made in): the temporary is removed and the file is
    // as it was, unless only the folder's sync failed (then the new file is
    // in place, not known to last).
    bool commit();
    // The same in steps, for many files with few syncs. syncFileSystem()
    // syncs the whole file system the temporary lies on, so every temporary
    // written there before the call; one that a sync begun after its writing
    // ended has covered is not synced again. Since Linux 5.8 it fails when
    // the writing back of any file there failed after the first of the
    // temporaries waiting with it was made, and then each of those fails.
    // place() then puts a temporary synced so in the file's place, and
    // syncPlacedNames(), after it, makes the new name last with one more
    // sync of the file system, which covers every file placed there before
    // the call (a sync of each folder cost more where the files went into
    // many folders). Each false, with errorString(), when it failed: the
    // file is as it was (but for syncPlacedNames(), after which the file is
    // in place, not known to last).
    bool syncFileSystem();
    bool place();
    bool syncPlacedNames();
    // The file system the temporary lies on (0 when none is made).
    quint64 fileSystem() const;
    // Removes the temporary, through the folder it was made in; the file is
    // as it was.
    void cancel();

    QString errorString() const { return m_error; }
    // The file to write, as given.
    QString file() const { return m_file; }
    // Why the last placing was refused before the rename, if it was.
    enum class Refusal {
        None,
        StoreFile,      // the name was one of the refused files'
        NotRegularFile, // a FIFO, a socket or a device stands at the name
        Link,           // a symbolic link stands at the name (linkLeadsTo() says to what)
        Folder,         // a folder stands at the name
        SameFile,       // a file another write of the run placed is at the name (sameFileAs())
    };
    Refusal refusal() const { return m_refusal; }
    // What a link refused at the name led to when it was looked at.
    FileStatus::Kind linkLeadsTo() const { return m_linkLeadsTo; }
    // Where the file that another program left under the temporary's name
    // is kept (a name beside the file, or the temporary's own where it could
    // not be moved); empty when there was none.
    QString keptAs() const { return m_keptAs; }

    // The files placed by one run's writes, each with its name (its
    // folder's path and identity, and the name in it) and the text its write
    // was given (setRun): a write whose name its folder takes for one of
    // them is refused, never placed over it. And the files whose last name
    // the run's writes took (the files they replaced), whose numbers the
    // system may give to new files. Any thread.
    class PlacedFiles
    {
    public:
        // The text of the write that placed the file: its identity and its
        // birth time, for the whole run. Where no birth time is kept, the
        // identity only while the name the write placed it at still leads
        // to it, looked at again through its folder's handle: `folder` (a
        // handle) where it is that folder, else one opened by the folder's
        // path, which must still be that folder. None for a file another
        // program made since, which the system gave a freed number: it is
        // no write's (born at another time, or not at that name).
        std::optional<QString> placedBy(const FileStatus::Instance &file, int folder) const;
        void add(const FileStatus::Instance &file, const QString &folderPath,
                 const FileStatus::Identity &folderIdentity, const QByteArray &name, const QString &by);
        // A write of the run took the file's last name.
        void addFreed(const FileStatus::Identity &file);
        // How many times a write of the run took the last name of a file
        // of that identity.
        int timesFreed(const FileStatus::Identity &file) const;

    private:
        struct Name
        {
            QString folder;
            FileStatus::Identity folderIdentity;
            QByteArray name;
            QString by;
            FileStatus::Birth born;
        };
        mutable std::mutex m_mutex;
        std::map<std::pair<quint64, quint64>, std::vector<Name>> m_placed;
        std::map<std::pair<quint64, quint64>, int> m_freed;
    };
    // Makes this write one of the run's: refused over a file the run placed,
    // and, once placed, known to the run by `by` (the card's stored path).
    void setRun(std::shared_ptr<PlacedFiles> placed, QString by);
    // The text of the write whose file was at the name (SameFile).
    QString sameFileAs() const { return m_sameFileAs; }
    // The temporary's path while one is made (it may be longer than the
    // system takes as one path).
    QString temporaryPath() const { return m_temporary; }
    // The folder the file lies in.
    QString folder() const { return m_folder; }

    // True for a name this class gives its temporaries.
    static bool isTemporaryName(const QString &name);
    // Removes the temporaries in the folder that a program no longer running
    // left (killed while writing or placing): only regular files of this
    // class's names whose letters still tell the file under them, owned by
    // this user and no one else's (any owner's for root, which gives a
    // temporary the owner of the file it replaces), whose process has ended,
    // and none of the kept files (the card store's, whatever its name). Such
    // a temporary is 0600, or has the permissions of the file it was about
    // to replace. The number removed.
    static int removeLeftovers(const QString &folder, const FileStatus::StoreFiles &kept = {});
    // Whether the folder's file system tells names apart by letter case,
    // tried with a temporary of this class's names made there and removed at
    // once. None when no file can be made in the folder.
    static std::optional<bool> tellsCaseApart(const QString &folder);

    // Test seam: while set, a write calls it with the step it has reached,
    // on the write's thread. Set it before any write starts.
    enum class PlacingStep {
        Renaming,       // the temporary has its final permissions; the file is as it was
        Renamed,        // the temporary has taken the file's name
        Opening,        // open(): the folder is about to be opened by its path
        Exchanging,     // the look passed a regular file at the name; the two are about to be exchanged
        ExchangingBack, // the exchange took another file than that from the name; it is about to be put back
    };
    static void setPlacingSeam(void (*seam)(PlacingStep));
    // Test seam: while set, a rename with a flag (exchange, no replace)
    // fails as on a file system that has none, and the plain rename is used.
    static void setRenameFlagsRefused(bool refused);
    // Test seam: while set, no file is made without a name (O_TMPFILE), as
    // on a file system that cannot: a temporary is made under a provisional
    // name first.
    static void setUnnamedFilesRefused(bool refused);
    // Test seam: while not 0, the removal of a name that a rename left to a
    // file (a temporary's provisional name once it was linked under its
    // marked one, where no rename can refuse to replace; what an exchange
    // took from the file's name) fails with that error.
    static void setLeftNameRemovalRefused(int error);

private:
    // An open handle on a file system, made before any of the temporaries
    // it syncs was written, shared by them (see the .cpp).
    class Anchor;
    // The handle of a folder that temporaries were made in, shared by them.
    class HeldFolder;

    // Puts the temporary in the file's place through the handle of its
    // folder: synced first when syncData, the folder synced after when
    // syncName.
    bool placeWith(bool syncData, bool syncName);
    // The rename itself, over nothing or over the regular file that the
    // look just before passed; m_refusal or m_error say why not.
    bool takeName(int folder);
    // After the temporary was exchanged with the regular file `there` that
    // the look passed: that file removed (placed), or what the exchange took
    // put back and looked at again, or refused.
    enum class Exchanged { Placed, LookAgain, Failed };
    Exchanged afterExchange(int folder, const struct stat &there, const FileStatus::Birth &thereBorn);
    // A write of the run took the name of that file (replaced it): its
    // number may be given to a new file once it had no other.
    void noteRemoved(const struct stat &file);
    // Why what stands at the name in the held folder (`there`, its st_mode
    // 0 when nothing does, and its birth time) may not be replaced, if it
    // may not; m_error is set for a failed look.
    Refusal refusalAt(int folder, struct stat &there, FileStatus::Birth &born);
    // Why the file that stands at the temporary's name after an exchange
    // (what was at the file's name) may not be removed.
    Refusal refusalOf(int folder, const struct stat &file, const FileStatus::Birth &born);
    // Whether the name (in the held folder) holds the file this instance made.
    bool holdsOwnFile(int folder, const QByteArray &name) const;
    // Moves what another program left under the temporary's name to a name
    // beside the file that no clean-up removes; where it is now. The
    // temporary is this instance's no longer.
    QString keepFound(int folder);
    // Removes the temporary through the folder's handle, if what has its
    // name is still the file this instance made.
    void removeTemporary();

    QString m_file;
    FileStatus::StoreFiles m_refused;
    Refusal m_refusal = Refusal::None;
    FileStatus::Kind m_linkLeadsTo = FileStatus::Kind::Missing;
    std::shared_ptr<PlacedFiles> m_placed;
    QString m_placedBy;
    QString m_sameFileAs;
    QString m_keptAs;
    QString m_folder;
    std::shared_ptr<HeldFolder> m_heldFolder; // while a temporary is made
    QByteArray m_name;          // the file's own name, as the system takes it
    QByteArray m_temporaryName; // empty when no temporary is made
    QString m_temporary;
    int m_descriptor = -1; // the temporary's, while it is written
    dev_t m_device = 0;
    ino_t m_inode = 0;
    FileStatus::Birth m_born;
    std::shared_ptr<Anchor> m_anchor;
    quint64 m_writtenBefore = 0; // the anchor's syncs begun when the writing ended
    QString m_error;
};
