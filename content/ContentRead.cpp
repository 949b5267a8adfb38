#include "content/ContentRead.h"

#include "content/Error.h"
#include "content/SystemError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mapovnik::content {

namespace {

QString sizeText(qint64 bytes)
{
    if (bytes >= (qint64(1) << 20))
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    return QStringLiteral("%1 kB").arg(bytes >> 10);
}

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

} // namespace

namespace {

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
        refusal = failure(ReadStatus::TooLarge, QStringLiteral("soubor je příliš velký (%1, nejvýš %2)")
                                                    .arg(sizeText(status.st_size), sizeText(maxBytes)));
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

ReadResult readRegularFile(const QString &path, qint64 maxBytes)
{
    ReadResult refusal;
    qint64 size = 0;
    const Descriptor file{openChecked(path, maxBytes, size, refusal)};
    if (file.fd < 0)
        return refusal;
    // The size may change while the file is read; never more than one byte
    // past the bound is read, which tells a file that grew too large.
    QByteArray bytes;
    bytes.resize(qsizetype(size) + 1);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > maxBytes)
                return failure(ReadStatus::TooLarge, QStringLiteral("soubor je příliš velký (nejvýš %1)")
                                                         .arg(sizeText(maxBytes)));
            bytes.resize(std::min<qsizetype>(done * 2 + 4096, qsizetype(maxBytes) + 1));
        }
        const ssize_t got = ::read(file.fd, bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return failure(ReadStatus::Failed, systemErrorReason(errno));
        }
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return {ReadStatus::Ok, std::move(bytes), {}};
}

QByteArray readContentFile(const QString &path, qint64 maxBytes)
{
    ReadResult result = readRegularFile(path, maxBytes);
    if (result.status != ReadStatus::Ok)
        throw Error(QStringLiteral("Soubor %1 nelze přečíst: %2.").arg(quotedPath(path), result.reason));
    return std::move(result.bytes);
}

} // namespace mapovnik::content
