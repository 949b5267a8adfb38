// Writing files safely on a POSIX system: mkostemp(3) beside the file,
// fsync(2) of the file and of its folder, rename(2).
#include "base/FileWrite.h"

#include "base/Error.h"
#include "base/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mapovnik::base {

namespace {

// A write past the file size limit (ulimit -f) sends SIGXFSZ, which ends
// the program unless ignored; ignored, the write fails with EFBIG and is
// reported like a full disk. A handler someone else set is left alone.
void ignoreFileSizeSignal()
{
    static const bool done = [] {
        struct sigaction current{};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            ::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)done;
}

bool isFolder(const QByteArray &name)
{
    struct stat status{};
    return ::stat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Makes the folder name and the missing ones above it: 0, or the errno
// value of the step that failed. The folder itself is tried first, so
// folders above it that cannot be looked into do not matter when it is
// there already.
int makeFolders(const QByteArray &name)
{
    if (::mkdir(name.constData(), 0777) == 0)
        return 0;
    const int error = errno;
    // An existing folder may answer a new one in its place with EEXIST,
    // EROFS or EACCES: what counts is that it is there.
    if (isFolder(name))
        return 0;
    if (error == EEXIST)
        return ENOTDIR;
    const qsizetype slash = name.lastIndexOf('/');
    if (error != ENOENT || slash <= 0)
        return error;
    if (const int above = makeFolders(name.left(slash)); above != 0)
        return above;
    if (::mkdir(name.constData(), 0777) == 0)
        return 0;
    const int again = errno;
    return isFolder(name) ? 0 : again;
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

void createFolders(const QString &path)
{
    const int error = makeFolders(QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath())));
    if (error != 0)
        throw Error(QStringLiteral("Složku %1 nejde vytvořit: %2.").arg(quotedPath(path), systemErrorReason(error)));
}

FileWriter::FileWriter(const QString &path, mode_t mode)
    : m_path(path)
{
    ignoreFileSizeSignal();
    m_temporary = QFile::encodeName(path) + ".mapovnik-XXXXXX";
    m_handle = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_handle < 0) {
        const int error = errno;
        m_temporary.clear();
        throw Error(QStringLiteral("Soubor %1 nelze uložit: %2.").arg(quotedPath(m_path), writeErrorText(error)));
    }
    if (::fchmod(int(m_handle), mode & ~currentUmask()) != 0)
        fail(errno);
}

void FileWriter::discard()
{
    if (m_handle >= 0)
        ::close(int(m_handle));
    m_handle = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

void FileWriter::write(QByteArrayView bytes)
{
    if (m_handle < 0)
        fail(EBADF);
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(int(m_handle), data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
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
    // Delayed allocation may report a full disk only here.
    if (::fsync(int(m_handle)) != 0)
        fail(errno);
    const int fd = int(m_handle);
    m_handle = -1;
    if (::close(fd) != 0)
        fail(errno);
}

namespace {

// The rename itself reaches the disk with its folder.
void syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Gives the file from the name `to` unless a file has it already: 0, or
// the errno value (EEXIST when the name is taken). A file system that can
// rename without replacing does it at once; one with hard links gets a
// link and loses the old name; one with neither (a network share through
// FUSE) is asked whether the name is free just before the rename.
int renameWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno != EPERM && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
        return errno;
    struct stat status{};
    if (::lstat(to.constData(), &status) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace

void FileWriter::commit()
{
    finish();
    if (::rename(m_temporary.constData(), QFile::encodeName(m_path).constData()) != 0)
        fail(errno);
    m_temporary.clear();
    syncFolderOf(m_path);
}

bool FileWriter::commitAsNew()
{
    finish();
    const int error = renameWithoutReplacing(m_temporary, QFile::encodeName(m_path));
    if (error == EEXIST) {
        discard();
        return false;
    }
    if (error != 0)
        fail(error);
    m_temporary.clear();
    syncFolderOf(m_path);
    return true;
}

} // namespace mapovnik::base
