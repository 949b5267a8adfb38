#include "content/FileWrite.h"

#include "content/ContentRead.h"
#include "content/Error.h"
#include "content/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mapovnik::content {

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

// The system gives the umask only in exchange for a new one, so a passing value is set and the old
// one put back at once.
mode_t currentUmask()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

QString writeErrorText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        // What a write is refused for: the folder the new file goes into.
        return QStringLiteral("do složky nemáte právo zapisovat");
    case EISDIR:
        return QStringLiteral("na jeho místě je složka");
    default:
        return systemErrorReason(error);
    }
}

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
    m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_fd < 0) {
        const int error = errno;
        m_temporary.clear();
        throw Error(QStringLiteral("Soubor %1 nelze uložit: %2.").arg(quotedPath(m_path), writeErrorText(error)));
    }
    if (::fchmod(m_fd, mode & ~currentUmask()) != 0)
        fail(errno);
}

FileWriter::~FileWriter()
{
    discard();
}

// Can be called repeatedly: both members are reset, so a second call, such as the destructor's
// after a failure, does nothing.
void FileWriter::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

void FileWriter::fail(int error)
{
    discard();
    throw Error(QStringLiteral("Soubor %1 nelze uložit: %2.").arg(quotedPath(m_path), writeErrorText(error)));
}

void FileWriter::write(QByteArrayView bytes)
{
    if (m_fd < 0)
        fail(EBADF);
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        // Without this a write that takes nothing would repeat forever.
        if (written == 0)
            fail(ENOSPC);
        data += written;
        left -= written;
    }
}

void FileWriter::commit()
{
    if (m_fd < 0)
        fail(EBADF);
    // Delayed allocation may report a full disk only here.
    if (::fsync(m_fd) != 0)
        fail(errno);
    const int fd = m_fd;
    // Given up before close, so that a failing close is not followed by a second one in discard().
    m_fd = -1;
    if (::close(fd) != 0)
        fail(errno);
    const QByteArray target = QFile::encodeName(m_path);
    if (::rename(m_temporary.constData(), target.constData()) != 0)
        fail(errno);
    // The temporary name no longer exists; clearing it leaves the destructor nothing to unlink.
    m_temporary.clear();
    // The rename itself reaches the disk with its folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_path).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a folder that cannot be opened or flushed is not
    // reported as a failed save.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void writeFileSafely(const QString &path, QByteArrayView bytes, mode_t mode)
{
    FileWriter file(path, mode);
    file.write(bytes);
    file.commit();
}

void copyFileSafely(const QString &from, const QString &to)
{
    OpenResult source = openRegularFile(from, std::numeric_limits<qint64>::max() / 2);
    if (source.status != ReadStatus::Ok)
        throw Error(QStringLiteral("Soubor %1 nejde zkopírovat: %2.").arg(quotedPath(from), source.reason));
    FileWriter file(to, mode_t(QFileInfo(from).permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)
                                   ? 0777
                                   : 0666));
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (;;) {
        errno = 0;
        const qint64 got = source.file->read(block.data(), block.size());
        if (got < 0) {
            const int error = errno;
            throw Error(QStringLiteral("Soubor %1 nejde zkopírovat: %2.")
                            .arg(quotedPath(from), fileErrorReason(source.file->error(), error)));
        }
        if (got == 0)
            break;
        file.write(QByteArrayView(block.constData(), got));
    }
    file.commit();
}

} // namespace mapovnik::content
