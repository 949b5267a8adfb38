#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

// Real full disks for the tests of everything that writes files.
namespace fulldisk {

// A small tmpfs mounted at folder, seen by this process alone (a mount
// namespace of its own: nothing is left mounted when the test dies), filled
// with a file until no more than room bytes are free. Needs root; ok() is
// false elsewhere, with why().
class SmallDisk
{
public:
    SmallDisk(const QString &folder, qint64 size)
        : m_folder(QFile::encodeName(folder))
    {
        static const bool ownNamespace = [] {
            return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        }();
        if (!ownNamespace) {
            m_why = QStringLiteral("no mount namespace of its own (needs root)");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(size) + ",mode=0755";
        if (::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) != 0) {
            m_why = QStringLiteral("mount: %1").arg(errno);
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool ok() const { return m_mounted; }
    QString why() const { return m_why; }

    // Makes the disk read-only, so that every new file is refused with
    // EROFS, or writable again.
    bool setReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return m_mounted && ::mount(nullptr, m_folder.constData(), nullptr, flags, nullptr) == 0;
    }

    // Fills the disk with a file until at most room bytes are left.
    bool fill(qint64 room)
    {
        const QByteArray path = m_folder + "/filler";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        qint64 size = 0;
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
            if (n <= 0)
                break;
            size += n;
        }
        const bool full = errno == ENOSPC;
        const bool ok = full && ::ftruncate(fd, std::max<qint64>(0, size - room)) == 0;
        ::close(fd);
        return ok;
    }

private:
    QByteArray m_folder;
    QString m_why;
    bool m_mounted = false;
};

// The file size limit (ulimit -f) of this process set to bytes for as long
// as it lives: any write past it fails with EFBIG (or ends the process by
// SIGXFSZ, unless the writer ignores that signal).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = rlim_t(bytes);
        m_ok = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    bool m_ok = false;
};

} // namespace fulldisk
