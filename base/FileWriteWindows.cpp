// Writing files safely on Windows: a new file made with CREATE_NEW beside
// the file, FlushFileBuffers, then MoveFileExW over the old one.
#include "base/FileWrite.h"

#include "base/Error.h"
#include "base/SystemError.h"
#include "base/WindowsError.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <windows.h>

namespace mapovnik::base {

namespace {

std::wstring nativeName(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// The new file's name is kept as UTF-8 on Windows, so it is decoded before use.
std::wstring nativeName(const QByteArray &utf8)
{
    return nativeName(QString::fromUtf8(utf8));
}

HANDLE handleOf(qintptr handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

bool isFolder(const std::wstring &name)
{
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes the folder path and the missing ones above it: 0, or the errno
// value of the step that failed.
int makeFolders(const QString &path)
{
    const std::wstring name = nativeName(path);
    if (::CreateDirectoryW(name.c_str(), nullptr))
        return 0;
    // Taken before isFolder(), whose own system call may replace the last error.
    const DWORD code = ::GetLastError();
    if (isFolder(name))
        return 0;
    // The name is taken, but not by a folder.
    if (code == ERROR_ALREADY_EXISTS)
        return ENOTDIR;
    const qsizetype slash = path.lastIndexOf(u'/');
    // "C:" and "//server/share" are not made.
    if (code != ERROR_PATH_NOT_FOUND || slash <= 2)
        return errnoFromWindowsError(code);
    // For "C:/a/b" with "a" missing, the slash is at 4, so "C:/a" is made first and "b" is tried
    // again below; there the slash is at 2, which ends the climb.
    if (const int above = makeFolders(path.left(slash)); above != 0)
        return above;
    // Another program may have made the folder meanwhile, which is just as good.
    if (::CreateDirectoryW(name.c_str(), nullptr) || isFolder(name))
        return 0;
    return lastWindowsErrno();
}

QByteArray randomLetters()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray six(6, Qt::Uninitialized);
    // The array has 63 bytes with its closing zero; bounded(62) gives 0 to 61, so the zero is
    // never picked.
    for (char &c : six)
        c = letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
    return six;
}

} // namespace

void createFolders(const QString &path)
{
    const int error = makeFolders(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (error != 0)
        throw Error(QStringLiteral("Složku %1 nejde vytvořit: %2.").arg(quotedPath(path), systemErrorReason(error)));
}

// The mode is not used here: the new file gets the default security.
FileWriter::FileWriter(const QString &path, mode_t)
    : m_path(path)
{
    // Starting as EEXIST lets the loop begin. Only a name already taken is tried again with other
    // letters, up to 100 times; another error ends the loop at once.
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        m_temporary = path.toUtf8() + ".mapovnik-" + randomLetters();
        // CREATE_NEW never opens an existing file, and the share mode 0 keeps others from opening
        // this one until it is closed.
        HANDLE handle = ::CreateFileW(nativeName(m_temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            m_handle = reinterpret_cast<qintptr>(handle);
            return;
        }
        error = lastWindowsErrno();
    }
    m_temporary.clear();
    throw Error(QStringLiteral("Soubor %1 nelze uložit: %2.").arg(quotedPath(m_path), writeErrorText(error)));
}

void FileWriter::discard()
{
    // Closed before the removal, because a file opened without sharing cannot be deleted. Cleared
    // members make a second call harmless.
    if (m_handle >= 0)
        ::CloseHandle(handleOf(m_handle));
    m_handle = -1;
    if (!m_temporary.isEmpty())
        ::DeleteFileW(nativeName(m_temporary).c_str());
    m_temporary.clear();
}

void FileWriter::write(QByteArrayView bytes)
{
    if (m_handle < 0)
        fail(EBADF);
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        // WriteFile counts in 32 bits, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes three calls when each writes all it is given.
        const DWORD chunk = DWORD(std::min<qsizetype>(left, 1 << 30));
        DWORD written = 0;
        if (!::WriteFile(handleOf(m_handle), data, chunk, &written, nullptr))
            fail(lastWindowsErrno());
        // Without progress the loop would never end, so this counts as a full disk.
        if (written == 0)
            fail(ENOSPC);
        data += written;
        left -= written;
    }
}

void FileWriter::finish()
{
    if (m_handle < 0)
        fail(EBADF);
    if (!::FlushFileBuffers(handleOf(m_handle)))
        fail(lastWindowsErrno());
    const HANDLE handle = handleOf(m_handle);
    // Forgotten before closing, so that discard(), called by fail(), does not close the handle
    // twice.
    m_handle = -1;
    if (!::CloseHandle(handle))
        fail(lastWindowsErrno());
}

void FileWriter::commit()
{
    // The handle must be closed first: opened without sharing, the file could not be renamed.
    finish();
    if (!::MoveFileExW(nativeName(m_temporary).c_str(), nativeName(m_path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fail(lastWindowsErrno());
    // The file now has its final name; an empty m_temporary tells the destructor that nothing is
    // left to remove.
    m_temporary.clear();
}

bool FileWriter::commitAsNew()
{
    finish();
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is
    // taken, in one step, on a share too.
    if (!::MoveFileExW(nativeName(m_temporary).c_str(), nativeName(m_path).c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) {
            // A taken name is an answer, not an error: only the new file goes, and the one at path
            // is untouched.
            discard();
            return false;
        }
        fail(errnoFromWindowsError(code));
    }
    m_temporary.clear();
    return true;
}

} // namespace mapovnik::base
