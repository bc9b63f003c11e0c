#pragma once

#include <QString>

#include <optional>

// Writes a file whole or not at all. The bytes go to a temporary file of
// this program's own name in the file's folder (".tavrel-<process id>-<8
// letters or digits>.part", made 0600 whatever the umask), which takes the
// file's name only once every byte was written and synced; a file it
// replaces passes its permissions on, a new file gets the umask's. A
// temporary left by a program that was killed is recognised by its name
// and removed by the next write into that folder (removeLeftovers).
//
// Safe on any thread: an instance touches no shared state.
class ReplacingFile
{
public:
    // The file to write; a link at its place is replaced itself (the caller
    // resolves links it means to write through).
    explicit ReplacingFile(QString file);
    // An open temporary that was not committed is removed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Makes the temporary. False, with errorString(), when it cannot.
    bool open();
    // Writes every byte, or fewer when the disk refuses (errorString() says
    // why); the count written.
    qint64 write(const char *data, qint64 size);
    // Syncs the temporary and puts it in the file's place. False, with
    // errorString(), when that failed: the file is as it was.
    bool commit();
    // The same in two steps, for many files with one sync:
    // syncFileSystem() syncs the whole file system the temporary lies on
    // (so every temporary written there before the call; since Linux 5.8
    // it fails when the writing back of any of them failed); place() then
    // puts a temporary synced so in the file's place. Each false, with
    // errorString(), when it failed: the file is as it was.
    bool syncFileSystem();
    bool place();
    // The file system the temporary lies on (0 when none is open).
    quint64 fileSystem() const;
    // Removes the temporary; the file is as it was.
    void cancel();

    QString errorString() const { return m_error; }
    // The temporary's path while one is open.
    QString temporaryPath() const { return m_temporary; }

    // True for a name this class gives its temporaries.
    static bool isTemporaryName(const QString &name);
    // Removes the temporaries in the folder that a program no longer running
    // left (killed while writing): only files of this class's names, owned
    // by this user and no one else's, 0600, whose process has ended. The
    // number removed.
    static int removeLeftovers(const QString &folder);
    // Whether the folder's file system tells names apart by letter case,
    // tried with a temporary of this class's names made there and removed at
    // once. None when no file can be made in the folder.
    static std::optional<bool> tellsCaseApart(const QString &folder);

private:
    // Syncs the open temporary with the call given (fsync, syncfs); a
    // failure cancels it.
    bool syncWith(int (*sync)(int));

    QString m_file;
    QString m_temporary;
    int m_descriptor = -1;
    QString m_error;
};
