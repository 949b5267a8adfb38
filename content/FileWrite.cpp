/*
 * Writes files by way of a temporary file in the target's folder, which is renamed over the target
 * once its bytes are flushed. A FileWriter is created, given its bytes in one or more writes and
 * then committed; destroying it earlier removes the temporary file. The descriptor and the
 * temporary name record what is still to be cleaned up, and every failure after the file is made
 * goes through one cleanup before the Error is thrown. The two free functions run this sequence
 * for bytes in memory and for a copy of another file.
 */
#include "content/FileWrite.h"

#include "content/ContentRead.h"
#include "content/Error.h"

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

QString quoted(const QString &path)
{
    return QStringLiteral("\u201E%1\u201C").arg(QDir::toNativeSeparators(path));
}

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

// The system gives the umask only in exchange for a new one, so a passing value is set and the old
// one put back at once.
mode_t currentUmask()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

// Each text ends with a full stop because it closes the sentence of the caller's message; the
// system's own text gets one added.
QString writeErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("na disku není dost místa.");
    case EDQUOT:
        return QStringLiteral("byla překročena kvóta místa na disku.");
    case EFBIG:
        return QStringLiteral("soubor by byl větší, než systém dovoluje.");
    case EACCES:
    case EPERM:
        return QStringLiteral("do složky nemáte právo zapisovat.");
    case EROFS:
        return QStringLiteral("disk je jen pro čtení.");
    case EIO:
        return QStringLiteral("chyba při zápisu na disk.");
    case EISDIR:
        return QStringLiteral("na jeho místě je složka.");
    default:
        return QString::fromLocal8Bit(std::strerror(error)) + u'.';
    }
}

FileWriter::FileWriter(const QString &path, mode_t mode)
    : m_path(path)
{
    ignoreFileSizeSignal();
    // mkostemp() replaces the Xs in this buffer, so afterwards it holds the real name for unlink
    // and rename. Being in the same folder keeps the rename within one file system.
    m_temporary = QFile::encodeName(path) + ".mapovnik-XXXXXX";
    m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_fd < 0) {
        const int error = errno;
        m_temporary.clear();
        throw Error(QStringLiteral("Soubor %1 nelze uložit: %2").arg(quoted(m_path), writeErrorText(error)));
    }
    // mkostemp() makes the file for its owner alone, so the wanted mode is set here; 0666 with a
    // umask of 022 gives 0644.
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

// The error number comes in by value, since close and unlink may change errno. Cleaning up here
// also covers the constructor, whose throw runs no destructor.
void FileWriter::fail(int error)
{
    discard();
    throw Error(QStringLiteral("Soubor %1 nelze uložit: %2").arg(quoted(m_path), writeErrorText(error)));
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
        throw Error(QStringLiteral("Soubor %1 nejde zkopírovat: %2").arg(quoted(from), source.reason));
    // Only whether the source has some execute bit counts: a 0700 file asks for 0777, which a
    // umask of 022 makes 0755.
    FileWriter file(to, mode_t(QFileInfo(from).permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)
                                   ? 0777
                                   : 0666));
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = source.file->read(block.data(), block.size());
        if (got < 0)
            throw Error(QStringLiteral("Soubor %1 nejde zkopírovat: %2").arg(quoted(from), source.file->errorString()));
        if (got == 0)
            break;
        file.write(QByteArrayView(block.constData(), got));
    }
    file.commit();
}

} // namespace mapovnik::content
