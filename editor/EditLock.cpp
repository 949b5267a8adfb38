/*
 * Names a deck's lock file, writes and reads the text inside it, and passes a held lock from one
 * object to another. take() builds the path and the text and gives both to takeFile(), which
 * exists once per platform together with release(). A moved-from lock keeps no handle, so one
 * object at a time owns the handle and lets it go.
 */
#include "editor/EditLock.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace mapovnik::editor {

QString EditLock::Holder::describe() const
{
    QStringList parts;
    if (!user.isEmpty())
        parts << QStringLiteral("uživatel %1").arg(user);
    if (!host.isEmpty())
        parts << (host == QSysInfo::machineHostName() ? QStringLiteral("na tomto počítači")
                                                       : QStringLiteral("na počítači %1").arg(host));
    if (since.isValid())
        parts << QStringLiteral("od %1").arg(since.toLocalTime().toString(QStringLiteral("d. M. yyyy H:mm")));
    return parts.join(u' ');
}

EditLock::Holder parseLockHolder(const QByteArray &text)
{
    // Three lines: user, computer, time (ISO 8601, UTC).
    const QStringList lines = QString::fromUtf8(text.left(4096)).split(u'\n');
    EditLock::Holder holder;
    // The text comes from a file another program may have written: unprintable characters are
    // dropped and each name is cut to 100 characters.
    const auto plain = [](const QString &line) {
        QString kept;
        for (const QChar c : line.trimmed().left(100))
            if (c.isPrint())
                kept += c;
        return kept;
    };
    // value() gives an empty string for a line that is missing, so a short or empty file yields
    // empty fields, which describe() leaves out.
    holder.user = plain(lines.value(0));
    holder.host = plain(lines.value(1));
    holder.since = QDateTime::fromString(lines.value(2).trimmed(), Qt::ISODate);
    return holder;
}

QByteArray lockHolderText(const EditLock::Holder &holder)
{
    return (holder.user + u'\n' + holder.host + u'\n' + holder.since.toUTC().toString(Qt::ISODate) + u'\n').toUtf8();
}

QString EditLock::lockFile(const QString &deck)
{
    // Made absolute and clean first, because holds() compares lock paths as text; without a
    // trailing slash a folder also has a file name.
    const QFileInfo info(QDir::cleanPath(QFileInfo(deck).absoluteFilePath()));
    return info.dir().filePath(QStringLiteral(".~lock.%1#").arg(info.fileName()));
}

EditLock EditLock::take(const QString &deck)
{
    Holder me;
    me.user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    me.host = QSysInfo::machineHostName();
    me.since = QDateTime::currentDateTimeUtc();
    return takeFile(lockFile(deck), lockHolderText(me));
}

EditLock::EditLock(EditLock &&other) noexcept
    : m_state(other.m_state)
    , m_holder(std::move(other.m_holder))
    , m_path(std::move(other.m_path))
    , m_handle(other.m_handle)
{
    other.m_state = State::None;
    other.m_handle = -1;
}

EditLock &EditLock::operator=(EditLock &&other) noexcept
{
    if (this != &other) {
        // The lock held so far goes first; its handle would be lost once overwritten.
        release(m_handle, m_path);
        m_state = other.m_state;
        m_holder = std::move(other.m_holder);
        m_path = std::move(other.m_path);
        m_handle = other.m_handle;
        other.m_state = State::None;
        other.m_handle = -1;
    }
    return *this;
}

EditLock::~EditLock()
{
    release(m_handle, m_path);
}

} // namespace mapovnik::editor
