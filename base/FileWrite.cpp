/*
 * Saves or copies a whole file by driving a FileWriter in a fixed order: construct, write as often
 * as needed, commit. An exception on the way skips commit(), and the destructor then removes the
 * new file. After a commit the destructor finds nothing left to remove.
 */
#include "base/FileWrite.h"

#include "base/ContentRead.h"
#include "base/Error.h"
#include "base/SystemError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <limits>

// What is the same everywhere; making the new file, its folders and the
// rename are the system's part (FileWritePosix.cpp, FileWriteWindows.cpp).
namespace mapovnik::base {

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

FileWriter::~FileWriter()
{
    discard();
}

void FileWriter::fail(int error)
{
    // Needed when the constructor itself fails, since the destructor does not run then.
    discard();
    throw Error(QStringLiteral("Soubor %1 nelze uložit: %2.").arg(quotedPath(m_path), writeErrorText(error)));
}

void writeFileSafely(const QString &path, QByteArrayView bytes, mode_t mode)
{
    FileWriter file(path, mode);
    file.write(bytes);
    file.commit();
}

void copyFileSafely(const QString &from, const QString &to)
{
    // Half the largest qint64 is no bound in practice; the check for a regular file still applies.
    OpenResult source = openRegularFile(from, std::numeric_limits<qint64>::max() / 2);
    if (source.status != ReadStatus::Ok)
        throw Error(QStringLiteral("Soubor %1 nejde zkopírovat: %2.").arg(quotedPath(from), source.reason));
    FileWriter file(to, mode_t(QFileInfo(from).permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)
                                   ? 0777
                                   : 0666));
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (;;) {
        // A failed read that sets no errno must not be reported with an older value.
        errno = 0;
        const qint64 got = source.file->read(block.data(), block.size());
        if (got < 0) {
            const int error = errno;
            throw Error(QStringLiteral("Soubor %1 nejde zkopírovat: %2.")
                            .arg(quotedPath(from), fileErrorReason(source.file->error(), error)));
        }
        if (got == 0)
            break;
        // The last block is usually short, so only the bytes got are written.
        file.write(QByteArrayView(block.constData(), got));
    }
    file.commit();
}

} // namespace mapovnik::base
