#include "base/ContentRead.h"

#include "base/Error.h"
#include "base/SystemError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

// What is the same everywhere; opening a file with its checks is the
// system's part (ContentReadPosix.cpp, ContentReadWindows.cpp).
namespace mapovnik::base {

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

} // namespace

QString tooLargeReason(qint64 size, qint64 maxBytes)
{
    return QStringLiteral("soubor je příliš velký (%1, nejvýš %2)").arg(sizeText(size), sizeText(maxBytes));
}

ReadResult readRegularFile(const QString &path, qint64 maxBytes)
{
    const OpenResult file = openRegularFile(path, maxBytes);
    if (file.status != ReadStatus::Ok)
        return failure(file.status, file.reason);
    // The size may change while the file is read; never more than one byte
    // past the bound is read, which tells a file that grew too large.
    QByteArray bytes;
    bytes.resize(qsizetype(file.size) + 1);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > maxBytes)
                return failure(ReadStatus::TooLarge, QStringLiteral("soubor je příliš velký (nejvýš %1)")
                                                         .arg(sizeText(maxBytes)));
            bytes.resize(std::min<qsizetype>(done * 2 + 4096, qsizetype(maxBytes) + 1));
        }
        errno = 0;
        const qint64 got = file.file->read(bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            const int error = errno;
            return failure(ReadStatus::Failed, fileErrorReason(file.file->error(), error));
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

} // namespace mapovnik::base
