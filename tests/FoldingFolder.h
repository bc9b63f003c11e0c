#pragma once

#include "platform/FileStatus.h"

#include <QString>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <tuple>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// While one lives, every folder finds names as a Linux casefold folder does
// (this machine's kernel may have none): a name that is not there as it is
// finds the file whose name, decomposed (NFD) and fully case-folded, is the
// same ("STRASSE" finds "Straße", "CAFE\u0301" finds "Café", "FILE" finds
// "\uFB01le"). Only the program's looks by name ask it (FileStatus::lookUp);
// files are made and renamed as the real folder does.
//
// Cached, it also answers as a file system that caches its lookups (FUSE,
// network file systems): the first answer for a name in a folder is given
// again for every later look at that name, whatever happened to the file
// since, for as long as it lives.
class FoldingFolders
{
public:
    enum class Answers { Fresh, Cached };
    explicit FoldingFolders(Answers answers = Answers::Fresh)
    {
        const std::lock_guard lock(cacheMutex());
        cache().clear();
        s_cached = answers == Answers::Cached;
        FileStatus::setLookUpSeam(&lookUp);
    }
    ~FoldingFolders()
    {
        FileStatus::setLookUpSeam(nullptr);
        const std::lock_guard lock(cacheMutex());
        cache().clear();
        s_cached = false;
    }
    FoldingFolders(const FoldingFolders &) = delete;
    FoldingFolders &operator=(const FoldingFolders &) = delete;

    static QString folded(const QString &name)
    {
        // Upper case, then lower, folds "ß" to "ss" and "\uFB01" to "fi", as
        // full case folding does.
        return name.normalized(QString::NormalizationForm_D)
            .toUpper()
            .toLower()
            .normalized(QString::NormalizationForm_D);
    }

private:
    struct Answer
    {
        int result = -1;
        int error = ENOENT;
        struct ::statx found = {};
    };
    static inline std::atomic<bool> s_cached{false};
    static std::mutex &cacheMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    // By the folder's device and inode and the name.
    static std::map<std::tuple<dev_t, ino_t, QByteArray>, Answer> &cache()
    {
        static std::map<std::tuple<dev_t, ino_t, QByteArray>, Answer> answers;
        return answers;
    }

    static int lookUp(int folder, const char *name, int flags, unsigned int mask, struct ::statx *found)
    {
        struct ::stat held;
        if (!s_cached || ::fstat(folder, &held) != 0)
            return foldedLookUp(folder, name, flags, mask, found);
        const auto key = std::make_tuple(held.st_dev, held.st_ino, QByteArray(name));
        {
            const std::lock_guard lock(cacheMutex());
            const auto known = cache().find(key);
            if (known != cache().end()) {
                *found = known->second.found;
                errno = known->second.error;
                return known->second.result;
            }
        }
        Answer answer;
        answer.result = foldedLookUp(folder, name, flags, mask, &answer.found);
        answer.error = errno;
        const std::lock_guard lock(cacheMutex());
        cache().emplace(key, answer);
        *found = answer.found;
        errno = answer.error;
        return answer.result;
    }

    static int foldedLookUp(int folder, const char *name, int flags, unsigned int mask, struct ::statx *found)
    {
        if (::statx(folder, name, flags, mask, found) == 0)
            return 0;
        if (errno != ENOENT)
            return -1;
        const QString wanted = folded(QString::fromUtf8(name));
        const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR *entries = listing < 0 ? nullptr : ::fdopendir(listing);
        if (!entries) {
            if (listing >= 0)
                ::close(listing);
            errno = ENOENT;
            return -1;
        }
        int result = -1;
        while (const dirent *entry = ::readdir(entries)) {
            if (folded(QString::fromUtf8(entry->d_name)) == wanted) {
                result = ::statx(folder, entry->d_name, flags, mask, found);
                break;
            }
        }
        ::closedir(entries);
        if (result != 0)
            errno = ENOENT;
        return result;
    }
};
