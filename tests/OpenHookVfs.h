#pragma once

#include <sqlite3.h>

#include <functional>
#include <utility>

// The moment a connection opens a store file, for tests: while an OpenHookVfs
// lives, SQLite's default file system forwards everything to the one that
// was the default, and calls the given function once, at the next open of a
// main database file, once that file is open (another connection may then
// take the store's lock before the new one reads it). Connections opened
// before it was made keep their file system. One at a time, made after and
// gone before a QuotaVfs it stands on; tests only.
class OpenHookVfs
{
public:
    explicit OpenHookVfs(std::function<void()> atNextOpen)
    {
        State &s = state();
        s.below = sqlite3_vfs_find(nullptr);
        s.atNextOpen = std::move(atNextOpen);
        s.vfs = *s.below;
        s.vfs.zName = "tavrel-test-open-hook";
        s.vfs.pNext = nullptr;
        s.vfs.xOpen = &open;
        sqlite3_vfs_register(&s.vfs, 1);
    }

    ~OpenHookVfs()
    {
        State &s = state();
        sqlite3_vfs_unregister(&s.vfs);
        sqlite3_vfs_register(s.below, 1);
        s.atNextOpen = nullptr;
    }

    OpenHookVfs(const OpenHookVfs &) = delete;
    OpenHookVfs &operator=(const OpenHookVfs &) = delete;

    // Whether the function has been called.
    static bool called() { return !state().atNextOpen; }

private:
    struct State
    {
        sqlite3_vfs vfs;
        sqlite3_vfs *below = nullptr;
        std::function<void()> atNextOpen;
    };

    static State &state()
    {
        static State s;
        return s;
    }

    static int open(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
    {
        State &s = state();
        const int rc = s.below->xOpen(s.below, name, file, flags, outFlags);
        if (rc == SQLITE_OK && (flags & SQLITE_OPEN_MAIN_DB) && s.atNextOpen) {
            // Taken first: an open that the function makes is not hooked.
            const std::function<void()> hook = std::exchange(s.atNextOpen, nullptr);
            hook();
        }
        return rc;
    }
};
