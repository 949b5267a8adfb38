// FolderLock on Windows: a file beside the folder ("<folder>.lock") held
// open with no sharing and removed by the system when it is closed, which
// happens with the process, however it ended. While it is open nobody else
// can open it. Beside, not in the folder: the folder holds a deck's files
// and nothing else.
#include "base/FolderLock.h"

#include <QDir>

#include <windows.h>

namespace mapovnik::base {

namespace {

HANDLE openLock(const QString &folder, DWORD disposition)
{
    const std::wstring name = QDir::toNativeSeparators(QDir::cleanPath(folder) + QStringLiteral(".lock")).toStdWString();
    return ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_FLAG_DELETE_ON_CLOSE,
                         nullptr);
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
        // The lock goes with the program that held it.
        return Holder::Nobody;
    default:
        return Holder::Unknown;
    }
}

void FolderLock::release(qintptr handle)
{
    if (handle >= 0)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

bool ownedByCurrentUser(const QFileInfo &)
{
    return true;
}

} // namespace mapovnik::base
