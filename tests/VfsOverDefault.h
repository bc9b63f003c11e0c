#pragma once

#include <sqlite3.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

// A test file system laid over SQLite's default one: while an object lives,
// its table is the default, and it forwards every call to the file system
// that was the default before, but those its maker replaces. A connection
// keeps calling the file system it was opened with, on its own thread, after
// the object is gone: so a table is made once for each file system below it
// and never changed.
class VfsOverDefault
{
public:
    // The table named `name` over the default file system, with the calls
    // that `replace` sets in it, becomes the default.
    VfsOverDefault(const char *name, void (*replace)(sqlite3_vfs &vfs))
    {
        const std::lock_guard lock(mutex());
        sqlite3_vfs *below = sqlite3_vfs_find(nullptr);
        std::unique_ptr<Table> &table = tables()[{below, name}];
        if (!table) {
            table = std::make_unique<Table>();
            table->vfs = *below;
            table->vfs.zName = name;
            table->vfs.pNext = nullptr;
            replace(table->vfs);
            table->below = below;
        }
        m_table = table.get();
        sqlite3_vfs_register(&m_table->vfs, 1);
    }

    ~VfsOverDefault()
    {
        const std::lock_guard lock(mutex());
        sqlite3_vfs_unregister(&m_table->vfs);
        sqlite3_vfs_register(m_table->below, 1);
    }

    VfsOverDefault(const VfsOverDefault &) = delete;
    VfsOverDefault &operator=(const VfsOverDefault &) = delete;

    // The file system that a table, as SQLite hands it to a call, forwards to.
    static sqlite3_vfs *below(sqlite3_vfs *vfs) { return reinterpret_cast<Table *>(vfs)->below; }

private:
    struct Table
    {
        sqlite3_vfs vfs; // first: SQLite's pointer to it is the table's
        sqlite3_vfs *below = nullptr;
    };

    static std::mutex &mutex()
    {
        static std::mutex guard;
        return guard;
    }

    static std::map<std::pair<sqlite3_vfs *, std::string>, std::unique_ptr<Table>> &tables()
    {
        static std::map<std::pair<sqlite3_vfs *, std::string>, std::unique_ptr<Table>> made;
        return made;
    }

    Table *m_table = nullptr;
};
