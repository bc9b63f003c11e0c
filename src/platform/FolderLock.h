#pragma once

#include <QString>

#include <functional>

// An advisory lock of the operating system (flock) on a folder, held through
// an open descriptor of the folder for as long as the object lives. It needs
// no file and no free disk, no file can be deleted to undo it, and it ends
// with the process however the process ends. Children started later do not
// inherit it.
//
// The lock belongs to the folder the descriptor opened, not to its path: a
// holder may remove its (empty) folder before it lets go, so take() makes
// sure that the folder it locked is still the one at the path, and says
// Removed when it is not.
class FolderLock
{
public:
    enum class Result {
        Taken,
        HeldElsewhere, // another program (or another FolderLock) holds it
        Removed,       // no folder at the path, or another one than was locked: make it again and retry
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

    // Called by take() between opening the folder and locking it (tests act
    // there as another program would).
    void setOpenedHook(std::function<void()> hook) { m_openedHook = std::move(hook); }

private:
    int m_descriptor = -1;
    QString m_error;
    std::function<void()> m_openedHook;
};
