#pragma once

#include "platform/FileStatus.h"

#include <QString>

#include <cerrno>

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
class FoldingFolders
{
public:
    FoldingFolders() { FileStatus::setLookUpSeam(&lookUp); }
    ~FoldingFolders() { FileStatus::setLookUpSeam(nullptr); }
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
    static int lookUp(int folder, const char *name, struct ::stat *found, int flags)
    {
        if (::fstatat(folder, name, found, flags) == 0)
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
                result = ::fstatat(folder, entry->d_name, found, flags);
                break;
            }
        }
        ::closedir(entries);
        if (result != 0)
            errno = ENOENT;
        return result;
    }
};
