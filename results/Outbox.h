#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The way a game's record reaches the results folder without ever being
// lost. The record is first kept in the user's own data folder (the
// outbox); from there every record not yet delivered goes to the results
// folder, oldest first, each under its own name, written whole under a
// temporary name and then renamed into place. A record whose delivery fails
// (the share is away, full or read-only) stays and goes with the next
// delivery. Delivered records are kept a term, for a teacher who lost the
// share's copy, and then removed.
//
// The results folder is never listed or read: a folder the pupils may only
// add files to (a drop box) serves.
namespace mapovnik {

// How long delivered records stay on the computer: a school term.
inline constexpr int KeptDeliveredDays = 150;

// The user's own folder of records ("Mapovnik/vysledky" in the user's data
// folder: ~/.local/share on Linux, %LOCALAPPDATA% on Windows).
QString localRecordsFolder();

class Outbox
{
public:
    explicit Outbox(const QString &folder = localRecordsFolder());

    // Keeps a record under fileName until it is delivered. Throws Error
    // when it cannot be written.
    void keep(const QString &fileName, const QByteArray &bytes);

    // The records waiting, oldest first.
    QStringList waiting() const;

    struct Delivery
    {
        int delivered = 0;
        int waiting = 0;      // records still waiting after it
        QString problem;      // why the first of them could not go, in Czech
    };
    // Delivers the waiting records to resultsFolder in order, stopping at
    // the first that cannot go (the rest would fail the same way, and the
    // order is kept). Another program of the same user delivering at the
    // same time is left to it.
    Delivery deliver(const QString &resultsFolder);

    // Removes the delivered records older than KeptDeliveredDays at now.
    void removeOldDelivered(const QDateTime &now = QDateTime::currentDateTimeUtc());

    QString waitingFolder() const;
    QString deliveredFolder() const;

private:
    QString m_folder;
};

} // namespace mapovnik
