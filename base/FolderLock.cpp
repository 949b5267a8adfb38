#include "base/FolderLock.h"

// What is the same everywhere; taking, asking and letting go of a lock is
// the system's part (FolderLockPosix.cpp, FolderLockWindows.cpp).
namespace mapovnik::base {

FolderLock::FolderLock(FolderLock &&other) noexcept
    : m_handle(other.m_handle)
{
    other.m_handle = -1;
}

FolderLock &FolderLock::operator=(FolderLock &&other) noexcept
{
    if (this != &other) {
        release(m_handle);
        m_handle = other.m_handle;
        other.m_handle = -1;
    }
    return *this;
}

FolderLock::~FolderLock()
{
    release(m_handle);
}

} // namespace mapovnik::base
