// FolderLock on Windows: a file in the folder held open with no sharing,
// which the system closes with the process, however it ended. While it is
// open nobody else can open it, and the folder cannot be removed.
#include "content/FolderLock.h"

#include <QDir>

#include <windows.h>

namespace mapovnik::content {

namespace {

const QString LockName = QStringLiteral(".mapovnik-lock");

HANDLE openLock(const QString &folder, DWORD disposition)
{
    const std::wstring name = QDir::toNativeSeparators(QDir(folder).filePath(LockName)).toStdWString();
    return ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, nullptr);
}

} // namespace

FolderLock FolderLock::take(const QString &path)
{
    const HANDLE handle = openLock(path, OPEN_ALWAYS);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    return FolderLock(reinterpret_cast<qintptr>(handle));
}

FolderLock::Holder FolderLock::holderOf(const QString &path)
{
    if (!QFileInfo(path).isDir())
        return Holder::Unknown;
    const HANDLE handle = openLock(path, OPEN_EXISTING);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return Holder::Nobody;
    }
    switch (::GetLastError()) {
    case ERROR_SHARING_VIOLATION:
        return Holder::Somebody;
    case ERROR_FILE_NOT_FOUND:
        // A folder whose program never took its lock, or one half removed.
        return Holder::Nobody;
    default:
        return Holder::Unknown;
    }
}

FolderLock::FolderLock(FolderLock &&other) noexcept
    : m_handle(other.m_handle)
{
    other.m_handle = -1;
}

FolderLock &FolderLock::operator=(FolderLock &&other) noexcept
{
    if (this != &other) {
        if (m_handle >= 0)
            ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
        m_handle = other.m_handle;
        other.m_handle = -1;
    }
    return *this;
}

FolderLock::~FolderLock()
{
    if (m_handle >= 0)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

bool ownedByCurrentUser(const QFileInfo &)
{
    return true;
}

} // namespace mapovnik::content
