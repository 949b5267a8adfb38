#pragma once

#include <QDateTime>
#include <QString>

// Only one editor at a time changes a deck: the one that opened it first
// holds its lock, a file beside the deck (".~lock.NAME#", as office
// programs name theirs) that says who holds it and since when. The lock
// goes when the editor lets go of the deck, and with the editor however it
// ends: the system releases it then, and the next editor takes it over.
namespace mapovnik::editor {

class EditLock
{
public:
    // Who holds a lock, as far as its file tells.
    struct Holder
    {
        QString user;
        QString host;
        QDateTime since;

        // "uživatel jana na počítači ucebna-3 od 3. 1. 2027 8:15", as much
        // of it as is known; empty when nothing is.
        QString describe() const;
    };

    enum class State {
        None,      // no lock asked for
        Held,      // this editor holds the lock
        Busy,      // another editor holds it: the deck is for reading only
        Unavailable // no lock can be made there (a folder for reading only):
                    // the deck is edited without one
    };

    EditLock() = default;
    EditLock(EditLock &&other) noexcept;
    EditLock &operator=(EditLock &&other) noexcept;
    EditLock(const EditLock &) = delete;
    EditLock &operator=(const EditLock &) = delete;
    ~EditLock();

    // Takes the lock of a deck file or a content folder.
    static EditLock take(const QString &deck);
    // The file that holds the lock of deck.
    static QString lockFile(const QString &deck);

    State state() const { return m_state; }
    // Whether this is the lock of deck, held.
    bool holds(const QString &deck) const { return m_state == State::Held && m_path == lockFile(deck); }
    // Who holds the lock, when it is Busy.
    const Holder &holder() const { return m_holder; }

private:
    // The system's part: takes the lock file at path, writing text into
    // it, or reads who holds it.
    static EditLock takeFile(const QString &path, const QByteArray &text);
    static void release(qintptr handle, const QString &path);

    State m_state = State::None;
    Holder m_holder;
    QString m_path;
    qintptr m_handle = -1; // a descriptor, or a Windows HANDLE
};

// What a lock file says about its holder.
EditLock::Holder parseLockHolder(const QByteArray &text);
// The text of this editor's lock file.
QByteArray lockHolderText(const EditLock::Holder &holder);

} // namespace mapovnik::editor
