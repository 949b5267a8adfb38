// The lock file through flock(2), which the kernel releases with the last
// open file of the process, however it ended. A lock file left behind by an
// editor that was killed is taken over: nobody holds its lock.
#include "editor/EditLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mapovnik::editor {

EditLock EditLock::takeFile(const QString &path, const QByteArray &text)
{
    const QByteArray name = QFile::encodeName(path);
    EditLock lock;
    lock.m_state = State::Unavailable;
    // A holder letting go removes the file: the one opened may be gone
    // by the time it is locked, and then it is opened again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return lock;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) {
                char bytes[4096];
                const ssize_t n = ::pread(fd, bytes, sizeof bytes, 0);
                lock.m_state = State::Busy;
                lock.m_holder = parseLockHolder(QByteArray(bytes, n > 0 ? int(n) : 0));
            }
            ::close(fd);
            return lock;
        }
        struct stat opened {}, named {};
        if (::fstat(fd, &opened) != 0 || ::lstat(name.constData(), &named) != 0 || opened.st_ino != named.st_ino
            || opened.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.constData(), size_t(text.size()), 0) != text.size()) {
            // Held all the same; only who holds it is not told.
        }
        lock.m_state = State::Held;
        lock.m_path = path;
        lock.m_handle = fd;
        return lock;
    }
    return lock;
}

void EditLock::release(qintptr handle, const QString &path)
{
    if (handle < 0)
        return;
    // Removed while still held, so nobody takes the lock of a file that is
    // about to go.
    ::unlink(QFile::encodeName(path).constData());
    ::close(int(handle));
}

} // namespace mapovnik::editor
