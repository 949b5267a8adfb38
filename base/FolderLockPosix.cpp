// FolderLock through flock(2), which the kernel releases with the last open
// file of the process, however it ended.
#include "base/FolderLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace mapovnik::base {

namespace {

// The folder itself, never through a link.
int openFolder(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

FolderLock FolderLock::take(const QString &path)
{
    const int handle = openFolder(path);
    if (handle < 0)
        return {};
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        ::close(handle);
        return {};
    }
    return FolderLock(handle);
}

FolderLock::Holder FolderLock::holderOf(const QString &path)
{
    const int handle = openFolder(path);
    if (handle < 0)
        return Holder::Unknown;
    const int taken = ::flock(handle, LOCK_EX | LOCK_NB);
    const int error = errno;
    ::close(handle); // and with it the lock just taken
    if (taken == 0)
        return Holder::Nobody;
    return error == EWOULDBLOCK ? Holder::Somebody : Holder::Unknown;
}

void FolderLock::release(qintptr handle)
{
    if (handle >= 0)
        ::close(int(handle));
}

bool ownedByCurrentUser(const QFileInfo &folder)
{
    return folder.ownerId() == ::geteuid();
}

} // namespace mapovnik::base
