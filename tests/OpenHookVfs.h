#pragma once

#include "VfsOverDefault.h"

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

// The moment a connection opens a store file, for tests: while an OpenHookVfs
// lives, SQLite's default file system forwards everything to the one that
// was the default, and calls the given function once, at the next open of a
// main database file, once that file is open (another connection may then
// take the store's lock before the new one reads it). Connections opened
// before it was made keep their file system. One at a time, made after and
// gone before a QuotaVfs it stands on; tests only. The hook is read and
// taken under a lock.
class OpenHookVfs
{
public:
    explicit OpenHookVfs(std::function<void()> atNextOpen)
    {
        {
            State &s = state();
            const std::lock_guard lock(s.mutex);
            s.atNextOpen = std::move(atNextOpen);
        }
        m_over = std::make_unique<VfsOverDefault>("tavrel-test-open-hook",
                                                  [](sqlite3_vfs &vfs) { vfs.xOpen = &open; });
    }

    ~OpenHookVfs()
    {
        m_over.reset();
        State &s = state();
        const std::lock_guard lock(s.mutex);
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
    struct State
    {
        std::mutex mutex;
        std::function<void()> atNextOpen;
    };

    static State &state()
    {
        static State s;
        return s;
    }

    static int open(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
    {
        sqlite3_vfs *below = VfsOverDefault::below(vfs);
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

    std::unique_ptr<VfsOverDefault> m_over;
};
