#pragma once

#include <QString>

// An advisory lock of the operating system (flock) on a folder, held through
// an open descriptor of the folder for as long as the object lives. It needs
// no file and no free disk, no file can be deleted to undo it, and it ends
// with the process however the process ends. Children started later do not
// inherit it.
class FolderLock
{
public:
    enum class Result {
        Taken,
        HeldElsewhere, // another program (or another FolderLock) holds it
        Failed,        // the folder cannot be opened or locked; errorString() says why
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    Result take(const QString &folder);
    bool isHeld() const { return m_descriptor >= 0; }
    void release();
    QString errorString() const { return m_error; }

private:
    int m_descriptor = -1;
    QString m_error;
};
