#pragma once

#include <QString>

// A lock on a folder that tells whether the program using it still runs:
// taken by that program and held while it runs, released by the system when
// it ends in any way (a crash and a kill included).
namespace mapovnik::content {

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
    explicit FolderLock(int handle)
        : m_handle(handle)
    {
    }
    int m_handle = -1;
};

} // namespace mapovnik::content
