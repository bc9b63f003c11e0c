#pragma once

#include "VfsOverDefault.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <memory>
#include <mutex>

// A store turned read-only, for tests, which may run as root (whom the
// system lets write anything): while a ReadOnlyVfs lives, SQLite's default
// file system forwards everything to the one below it, except that either
// the store's file opens read-only and is said not writable (as a file
// without the right to write is, which SQLite then opens read-only), or its
// folder is said not writable and no journal can be made in it.
// Connections opened before it was made keep their file system. One at a
// time; tests only.
class ReadOnlyVfs
{
public:
    enum class Part { File, Folder };

    ReadOnlyVfs(const QString &storeFile, Part part)
    {
        {
            State &s = state();
            const std::lock_guard lock(s.mutex);
            s.file = QFileInfo(storeFile).canonicalFilePath();
            s.folder = QFileInfo(s.file).absolutePath();
            s.part = part;
        }
        m_over = std::make_unique<VfsOverDefault>("tavrel-test-read-only", [](sqlite3_vfs &vfs) {
            vfs.xOpen = &open;
            vfs.xAccess = &access;
        });
    }

    ~ReadOnlyVfs()
    {
        m_over.reset();
        State &s = state();
        const std::lock_guard lock(s.mutex);
        s.file.clear();
        s.folder.clear();
    }

    ReadOnlyVfs(const ReadOnlyVfs &) = delete;
    ReadOnlyVfs &operator=(const ReadOnlyVfs &) = delete;

private:
    struct State
    {
        std::mutex mutex;
        QString file;
        QString folder;
        Part part = Part::File;
    };

    static State &state()
    {
        static State s;
        return s;
    }

    // Whether a path (or, for a file that does not exist yet, its folder)
    // names the read-only part: a journal's folder is the store's folder,
    // and the store's file is no folder.
    static bool isReadOnly(const char *name, bool inFolder)
    {
        const QFileInfo path(QFile::decodeName(name));
        const QString named = inFolder ? QFileInfo(path.absolutePath()).canonicalFilePath() : path.canonicalFilePath();
        State &s = state();
        const std::lock_guard lock(s.mutex);
        if (named.isEmpty() || s.file.isEmpty())
            return false;
        return named == (s.part == Part::File ? s.file : s.folder);
    }

    static int open(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
    {
        sqlite3_vfs *below = VfsOverDefault::below(vfs);
        if (name && (flags & SQLITE_OPEN_MAIN_JOURNAL) && isReadOnly(name, true)) {
            file->pMethods = nullptr;
            return SQLITE_CANTOPEN;
        }
        if (name && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE) && isReadOnly(name, false))
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        return below->xOpen(below, name, file, flags, outFlags);
    }

    static int access(sqlite3_vfs *vfs, const char *name, int flags, int *result)
    {
        sqlite3_vfs *below = VfsOverDefault::below(vfs);
        if (flags == SQLITE_ACCESS_READWRITE && isReadOnly(name, false)) {
            *result = 0;
            return SQLITE_OK;
        }
        return below->xAccess(below, name, flags, result);
    }

    std::unique_ptr<VfsOverDefault> m_over;
};
