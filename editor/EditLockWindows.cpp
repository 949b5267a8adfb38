// The lock file on Windows: held open with reading alone shared and removed
// by the system when it is closed, which happens with the process, however
// it ended. While it is open nobody else can open it for writing; another
// editor reads who holds it.
#include "editor/EditLock.h"

#include <QDir>

#include <windows.h>

namespace mapovnik::editor {

EditLock EditLock::takeFile(const QString &path, const QByteArray &text)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    EditLock lock;
    lock.m_state = State::Unavailable;
    const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                       nullptr, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED
                                           | FILE_FLAG_DELETE_ON_CLOSE,
                                       nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (::GetLastError() != ERROR_SHARING_VIOLATION)
            return lock;
        lock.m_state = State::Busy;
        const HANDLE reader = ::CreateFileW(name.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (reader != INVALID_HANDLE_VALUE) {
            char bytes[4096];
            DWORD n = 0;
            if (::ReadFile(reader, bytes, sizeof bytes, &n, nullptr))
                lock.m_holder = parseLockHolder(QByteArray(bytes, int(n)));
            ::CloseHandle(reader);
        }
        return lock;
    }
    ::SetEndOfFile(handle);
    DWORD written = 0;
    ::WriteFile(handle, text.constData(), DWORD(text.size()), &written, nullptr);
    ::FlushFileBuffers(handle);
    lock.m_state = State::Held;
    lock.m_path = path;
    lock.m_handle = reinterpret_cast<qintptr>(handle);
    return lock;
}

void EditLock::release(qintptr handle, const QString &)
{
    if (handle >= 0)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

} // namespace mapovnik::editor
