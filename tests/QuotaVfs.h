#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <thread>

// A full disk, for tests: while a QuotaVfs lives, SQLite's default file
// system is one that forwards everything to the real one, except that a
// write that would take a rollback journal past the quota fails with
// SQLITE_FULL. With refuseOpensWhenFull, every open of a file after the first
// refused write fails too, so that no connection can be made any more.
// Connections opened before it was made keep the real file system. It also
// notes the threads that read, wrote or synced a file through it. One at a
// time; tests only.
class QuotaVfs
{
public:
    explicit QuotaVfs(sqlite3_int64 journalQuota, bool refuseOpensWhenFull = false)
    {
        State &s = state();
        {
            const std::lock_guard lock(s.lock);
            s.quota = journalQuota;
            s.refuseOpens = refuseOpensWhenFull;
            s.full = false;
            s.threads.clear();
        }
        sqlite3_vfs_register(&s.vfs, 1);
    }

    ~QuotaVfs()
    {
        State &s = state();
        sqlite3_vfs_unregister(&s.vfs);
        sqlite3_vfs_register(s.real, 1);
    }

    QuotaVfs(const QuotaVfs &) = delete;
    QuotaVfs &operator=(const QuotaVfs &) = delete;

    // Whether a journal write has been refused.
    static bool wasFull()
    {
        State &s = state();
        const std::lock_guard lock(s.lock);
        return s.full;
    }

    // Whether a file was read, written or synced through it on the calling
    // thread.
    static bool usedOnThisThread()
    {
        State &s = state();
        const std::lock_guard lock(s.lock);
        return s.threads.count(std::this_thread::get_id()) > 0;
    }

private:
    struct File
    {
        sqlite3_file base;
        sqlite3_file *real;
        bool journal;
    };

    // The file system is made once, over the default one of the first
    // QuotaVfs, and never changed: files opened through it may be used on any
    // thread, also after it is unregistered. The lock guards the rest.
    struct State
    {
        sqlite3_vfs *real = sqlite3_vfs_find(nullptr);
        sqlite3_vfs vfs = wrapped(real);
        std::mutex lock;
        sqlite3_int64 quota = 0;
        bool refuseOpens = false;
        bool full = false;
        std::set<std::thread::id> threads;
    };

    static State &state()
    {
        static State s;
        return s;
    }

    static sqlite3_vfs wrapped(sqlite3_vfs *real)
    {
        sqlite3_vfs vfs = *real;
        vfs.zName = "tavrel-test-quota";
        vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
        vfs.pNext = nullptr;
        vfs.xOpen = &open;
        return vfs;
    }

    static sqlite3_file *realOf(sqlite3_file *file) { return reinterpret_cast<File *>(file)->real; }

    static sqlite3_file *usedOf(sqlite3_file *file)
    {
        State &s = state();
        const std::lock_guard lock(s.lock);
        s.threads.insert(std::this_thread::get_id());
        return realOf(file);
    }

    // The methods of a real file of version 1, 2 or 3, with ours for writing
    // and for noting the threads; fixed at compile time.
    static constexpr sqlite3_io_methods methods(int version)
    {
        sqlite3_io_methods m = {};
        m.iVersion = version;
        m.xClose = [](sqlite3_file *f) { return realOf(f)->pMethods->xClose(realOf(f)); };
        m.xRead = [](sqlite3_file *f, void *data, int amount, sqlite3_int64 offset) {
            return usedOf(f)->pMethods->xRead(realOf(f), data, amount, offset);
        };
        m.xWrite = &write;
        m.xTruncate = [](sqlite3_file *f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); };
        m.xSync = [](sqlite3_file *f, int flags) { return usedOf(f)->pMethods->xSync(realOf(f), flags); };
        m.xFileSize = [](sqlite3_file *f, sqlite3_int64 *size) {
            return realOf(f)->pMethods->xFileSize(realOf(f), size);
        };
        m.xLock = [](sqlite3_file *f, int lock) { return realOf(f)->pMethods->xLock(realOf(f), lock); };
        m.xUnlock = [](sqlite3_file *f, int lock) { return realOf(f)->pMethods->xUnlock(realOf(f), lock); };
        m.xCheckReservedLock = [](sqlite3_file *f, int *out) {
            return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
        };
        m.xFileControl = [](sqlite3_file *f, int op, void *arg) {
            return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
        };
        m.xSectorSize = [](sqlite3_file *f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file *f) {
            return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
        };
        if (version >= 2) {
            m.xShmMap = [](sqlite3_file *f, int page, int size, int extend, void volatile **out) {
                return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
            };
            m.xShmLock = [](sqlite3_file *f, int offset, int n, int flags) {
                return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
            };
            m.xShmBarrier = [](sqlite3_file *f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); };
            m.xShmUnmap = [](sqlite3_file *f, int deleteFlag) {
                return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
            };
        }
        if (version >= 3) {
            m.xFetch = [](sqlite3_file *f, sqlite3_int64 offset, int amount, void **out) {
                return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out);
            };
            m.xUnfetch = [](sqlite3_file *f, sqlite3_int64 offset, void *page) {
                return realOf(f)->pMethods->xUnfetch(realOf(f), offset, page);
            };
        }
        return m;
    }

    static const sqlite3_io_methods methodsOfVersion[3];

    static int open(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
    {
        State &s = state();
        auto *ours = reinterpret_cast<File *>(file);
        ours->base.pMethods = nullptr;
        {
            const std::lock_guard lock(s.lock);
            if (s.full && s.refuseOpens)
                return SQLITE_CANTOPEN;
        }
        ours->real = reinterpret_cast<sqlite3_file *>(ours + 1);
        ours->journal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
        const int rc = s.real->xOpen(s.real, name, ours->real, flags, outFlags);
        if (!ours->real->pMethods)
            return rc;
        const int version = std::clamp(ours->real->pMethods->iVersion, 1, 3);
        ours->base.pMethods = &methodsOfVersion[version - 1];
        return rc;
    }

    static int write(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
    {
        State &s = state();
        auto *ours = reinterpret_cast<File *>(file);
        {
            const std::lock_guard lock(s.lock);
            s.threads.insert(std::this_thread::get_id());
            if (ours->journal && offset + amount > s.quota) {
                s.full = true;
                return SQLITE_FULL;
            }
        }
        return ours->real->pMethods->xWrite(ours->real, data, amount, offset);
    }
};

// Constant: filled before the program starts.
inline constinit const sqlite3_io_methods QuotaVfs::methodsOfVersion[3] = {QuotaVfs::methods(1), QuotaVfs::methods(2),
                                                                           QuotaVfs::methods(3)};
