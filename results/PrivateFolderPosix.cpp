// The results page's private folder on a POSIX system: the user's runtime
// folder, or a folder of the user's own in the temporary folder, checked
// with lstat(2) to be a real folder, the user's, closed to others.
#include "results/ResultsPage.h"

#include "base/Error.h"
#include "base/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace mapovnik {

namespace {

base::Error folderError(const QString &folder, const QString &reason)
{
    return base::Error(QStringLiteral("Složku pro výsledky %1 nelze použít: %2").arg(base::quotedPath(folder), reason));
}

QString systemError()
{
    return base::systemErrorReason(errno) + u'.';
}

// A folder for the page: $XDG_RUNTIME_DIR/mapovnik when that variable names a
// usable folder, else a per-user folder in the system temporary folder.
QString privateFolderPath()
{
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty()) {
        const QFileInfo info(runtimeDir);
        if (info.isAbsolute() && info.isDir() && info.isWritable())
            return QDir(runtimeDir).filePath(QStringLiteral("mapovnik"));
    }
    return QDir(QDir::tempPath()).filePath(QStringLiteral("mapovnik-%1").arg(::geteuid()));
}

// Creates the folder when missing and makes sure nobody else can reach into
// it: it must be a real folder (not a link), ours, and closed to others.
void ensurePrivateFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat status{};
    if (::lstat(path.constData(), &status) != 0) {
        if (errno != ENOENT)
            throw folderError(folder, systemError());
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            throw folderError(folder, systemError());
        if (::lstat(path.constData(), &status) != 0)
            throw folderError(folder, systemError());
    }
    if (S_ISLNK(status.st_mode))
        throw folderError(folder, QStringLiteral("je to odkaz, ne složka."));
    if (!S_ISDIR(status.st_mode))
        throw folderError(folder, QStringLiteral("není to složka."));
    if (status.st_uid != ::geteuid())
        throw folderError(folder, QStringLiteral("patří jinému uživateli."));
    if ((status.st_mode & 077) != 0)
        throw folderError(folder, QStringLiteral("je přístupná i ostatním uživatelům."));
}

} // namespace

QString TempFolder()
{
    const QString folder = privateFolderPath();
    try {
        ensurePrivateFolder(folder);
        return folder + QLatin1Char('/');
    } catch (const base::Error &) {
        // Someone else's folder, or one open to others: the run's own folder.
        const QString fresh = fallbackFolder();
        if (fresh.isEmpty())
            throw;
        ensurePrivateFolder(fresh.chopped(1));
        return fresh;
    }
}

} // namespace mapovnik
