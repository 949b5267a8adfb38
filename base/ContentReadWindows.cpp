// Opening a content file on Windows. A folder may hold a device name (CON,
// NUL, COM1…, which Windows opens as the device in any folder) or lead to
// a named pipe: only what the system calls a disk file is read, and its
// size is taken from the open handle.
#include "base/ContentRead.h"

#include "base/SystemError.h"
#include "base/WindowsError.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace mapovnik::base {

namespace {

OpenResult refusal(ReadStatus status, const QString &reason)
{
    OpenResult result;
    result.status = status;
    result.reason = reason;
    return result;
}

OpenResult missing()
{
    return refusal(ReadStatus::Missing, QStringLiteral("soubor neexistuje"));
}

} // namespace

OpenResult openRegularFile(const QString &path, qint64 maxBytes)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return missing();
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return refusal(ReadStatus::NotRegular, QStringLiteral("není to obyčejný soubor, ale složka"));
    // Others may go on reading, writing or even removing the file while it
    // is read; what was opened stays what is read.
    HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const int error = lastWindowsErrno();
        if (error == ENOENT)
            return missing();
        return refusal(ReadStatus::Failed, systemErrorReason(error));
    }
    const DWORD type = ::GetFileType(handle);
    if (type != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return refusal(ReadStatus::NotRegular,
                       QStringLiteral("není to obyčejný soubor, ale %1")
                           .arg(type == FILE_TYPE_PIPE ? QStringLiteral("roura") : QStringLiteral("zařízení")));
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle, &size)) {
        const int error = lastWindowsErrno();
        ::CloseHandle(handle);
        return refusal(ReadStatus::Failed, systemErrorReason(error));
    }
    if (size.QuadPart > maxBytes) {
        ::CloseHandle(handle);
        return refusal(ReadStatus::TooLarge, tooLargeReason(size.QuadPart, maxBytes));
    }
    // A C runtime descriptor owns the handle from here: QFile reads it and
    // libzip can be given a duplicate of it.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        return refusal(ReadStatus::Failed, QStringLiteral("soubor nelze otevřít"));
    }
    OpenResult result;
    result.file = std::make_unique<QFile>();
    if (!result.file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::_close(fd);
        return refusal(ReadStatus::Failed, QStringLiteral("soubor nelze otevřít"));
    }
    result.status = ReadStatus::Ok;
    result.size = size.QuadPart;
    return result;
}

} // namespace mapovnik::base
