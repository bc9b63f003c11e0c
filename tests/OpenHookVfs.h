#pragma once

#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

// The moment a connection opens a store file, for tests: while an OpenHookVfs
// lives, SQLite's default file system forwards everything to the one that
// was the default, and calls the given function once, at the next open of a
// main database file, once that file is open (another connection may then
// take the store's lock before the new one reads it). Connections opened
// before it was made keep their file system. One at a time, made after and
// gone before a QuotaVfs it stands on; tests only.
//
// A connection keeps calling the file system it was opened with, on its own
// thread, after the OpenHookVfs is gone: so each file system's table is made
// once, for the one below it, and never changed, and the hook is read and
// taken under a lock.
class OpenHookVfs
{
public:
    explicit OpenHookVfs(std::function<void()> atNextOpen)
    {
        State &s = state();
        const std::lock_guard lock(s.mutex);
        sqlite3_vfs *below = sqlite3_vfs_find(nullptr);
        std::unique_ptr<Table> &table = s.tables[below];
        if (!table) {
            table = std::make_unique<Table>();
            table->vfs = *below;
            table->vfs.zName = "tavrel-test-open-hook";
            table->vfs.pNext = nullptr;
            table->vfs.xOpen = &open;
            table->below = below;
        }
        m_table = table.get();
        s.atNextOpen = std::move(atNextOpen);
        sqlite3_vfs_register(&m_table->vfs, 1);
    }

    ~OpenHookVfs()
    {
        State &s = state();
        const std::lock_guard lock(s.mutex);
        sqlite3_vfs_unregister(&m_table->vfs);
        sqlite3_vfs_register(m_table->below, 1);
        s.atNextOpen = nullptr;
    }

    OpenHookVfs(const OpenHookVfs &) = delete;
    OpenHookVfs &operator=(const OpenHookVfs &) = delete;

    // Whether the function has been called.
    static bool called()
    {
        State &s = state();
        const std::lock_guard lock(s.mutex);
        return !s.atNextOpen;
    }

private:
    // The table SQLite calls, first, and the file system it forwards to.
    struct Table
    {
        sqlite3_vfs vfs;
        sqlite3_vfs *below = nullptr;
    };
    struct State
    {
        std::mutex mutex;
        std::map<sqlite3_vfs *, std::unique_ptr<Table>> tables; // by the file system below
        std::function<void()> atNextOpen;
    };

    static State &state()
    {
        static State s;
        return s;
    }

    static int open(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
    {
        sqlite3_vfs *below = reinterpret_cast<Table *>(vfs)->below;
        const int rc = below->xOpen(below, name, file, flags, outFlags);
        if (rc == SQLITE_OK && (flags & SQLITE_OPEN_MAIN_DB)) {
            // Taken first: an open that the function makes is not hooked.
            std::function<void()> hook;
            {
                State &s = state();
                const std::lock_guard lock(s.mutex);
                hook = std::exchange(s.atNextOpen, nullptr);
            }
            if (hook)
                hook();
        }
        return rc;
    }

    Table *m_table = nullptr;
};
