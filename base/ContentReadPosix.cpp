// Opening a content file on a POSIX system: open(2) without blocking, then
// fstat(2) on what was opened.
#include "base/ContentRead.h"

#include "base/SystemError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mapovnik::base {

namespace {

ReadResult failure(ReadStatus status, const QString &reason)
{
    return {status, {}, reason};
}

// Closes a descriptor when it goes out of scope.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Opens the file at path when it is a regular file of at most maxBytes
// bytes: its descriptor (in blocking mode) and size, or -1 and why not.
int openChecked(const QString &path, qint64 maxBytes, qint64 &size, ReadResult &refusal)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.contains('\0')) {
        refusal = failure(ReadStatus::Missing, QStringLiteral("soubor neexistuje"));
        return -1;
    }
    // O_NONBLOCK: opening a FIFO must not wait for a writer. What was opened
    // is looked at through the descriptor, so nothing can be swapped in
    // between the look and the read.
    Descriptor file{::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            refusal = failure(ReadStatus::Missing, QStringLiteral("soubor neexistuje"));
        else
            refusal = failure(ReadStatus::Failed, systemErrorReason(errno));
        return -1;
    }
    struct stat status{};
    if (::fstat(file.fd, &status) != 0) {
        refusal = failure(ReadStatus::Failed, systemErrorReason(errno));
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        const QString what = S_ISDIR(status.st_mode)    ? QStringLiteral("složka")
                             : S_ISFIFO(status.st_mode) ? QStringLiteral("roura (FIFO)")
                             : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)
                                 ? QStringLiteral("zařízení")
                                 : QStringLiteral("zvláštní soubor");
        refusal = failure(ReadStatus::NotRegular, QStringLiteral("není to obyčejný soubor, ale %1").arg(what));
        return -1;
    }
    if (status.st_size > maxBytes) {
        refusal = failure(ReadStatus::TooLarge, tooLargeReason(status.st_size, maxBytes));
        return -1;
    }
    // Back to blocking reads: a regular file never waits.
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    size = status.st_size;
    const int fd = file.fd;
    file.fd = -1;
    return fd;
}

} // namespace

OpenResult openRegularFile(const QString &path, qint64 maxBytes)
{
    OpenResult result;
    ReadResult refusal;
    const int fd = openChecked(path, maxBytes, result.size, refusal);
    if (fd < 0) {
        result.status = refusal.status;
        result.reason = refusal.reason;
        return result;
    }
    result.file = std::make_unique<QFile>();
    if (!result.file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.file.reset();
        result.status = ReadStatus::Failed;
        result.reason = QStringLiteral("soubor nelze otevřít");
        return result;
    }
    result.status = ReadStatus::Ok;
    return result;
}

} // namespace mapovnik::base
