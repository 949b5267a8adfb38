#pragma once

#include <QFileInfo>
#include <QString>

// A lock on a folder that tells whether the program using it still runs:
// taken by that program and held while it runs, released by the system when
// it ends in any way (a crash and a kill included).
namespace mapovnik::base {

class FolderLock
{
public:
    // Takes the lock of the folder `path`. An invalid lock when it cannot.
    static FolderLock take(const QString &path);

    enum class Holder { Nobody, Somebody, Unknown };
    // Who holds the lock of the folder `path`: Nobody (no program uses it),
    // Somebody, or Unknown when it cannot be asked (no such folder).
    static Holder holderOf(const QString &path);

    FolderLock() = default;
    FolderLock(FolderLock &&other) noexcept;
    FolderLock &operator=(FolderLock &&other) noexcept;
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    ~FolderLock();

    bool isValid() const { return m_handle >= 0; }

private:
    // Lets go of a lock's handle (the system's part).
    static void release(qintptr handle);
    explicit FolderLock(qintptr handle)
        : m_handle(handle)
    {
    }
    qintptr m_handle = -1; // a descriptor, or a Windows HANDLE
};

// Whether the folder belongs to the user running the program. True
// everywhere on a system that keeps each user's temporary folder apart
// (Windows).
bool ownedByCurrentUser(const QFileInfo &folder);

} // namespace mapovnik::base
