#include "results/Outbox.h"

#include "base/ContentRead.h"
#include "base/Error.h"
#include "base/FileWrite.h"
#include "base/FolderLock.h"
#include "base/SystemError.h"
#include "results/GameRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace mapovnik {

namespace {

const QString Waiting = QStringLiteral("neodeslane");
const QString Delivered = QStringLiteral("odeslane");

// The time a record's file name begins with.
QDateTime timeOfName(const QString &fileName)
{
    QDateTime time = QDateTime::fromString(fileName.left(16), QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    time.setTimeSpec(Qt::UTC);
    return time;
}

QStringList recordFiles(const QString &folder)
{
    // Matched here, not by a name filter of QDir: this runs on a thread of
    // its own, where the Windows build's regular expressions crash.
    QStringList records;
    const QString suffix = QString::fromUtf16(RecordSuffix);
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
        if (name.size() > suffix.size() && name.endsWith(suffix))
            records.append(name);
    return records;
}

} // namespace

QString localRecordsFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("Mapovnik/vysledky"));
}

Outbox::Outbox(const QString &folder)
    : m_folder(folder)
{
}

QString Outbox::waitingFolder() const
{
    return QDir(m_folder).filePath(Waiting);
}

QString Outbox::deliveredFolder() const
{
    return QDir(m_folder).filePath(Delivered);
}

void Outbox::keep(const QString &fileName, const QByteArray &bytes)
{
    base::createFolders(waitingFolder());
    // Pupils' data: for this user alone.
    base::writeFileSafely(QDir(waitingFolder()).filePath(fileName), bytes, 0600);
}

QStringList Outbox::waiting() const
{
    return recordFiles(waitingFolder());
}

Outbox::Delivery Outbox::deliver(const QString &resultsFolder)
{
    Delivery delivery;
    const QStringList names = waiting();
    delivery.waiting = int(names.size());
    if (names.isEmpty())
        return delivery;
    // Two programs of one user must not deliver the same record twice.
    const base::FolderLock lock = base::FolderLock::take(waitingFolder());
    if (!lock.isValid()) {
        delivery.problem = QStringLiteral("Výsledky právě odesílá jiný Mapovník.");
        return delivery;
    }
    const QDir waitingDir(waitingFolder());
    const QDir results(resultsFolder);
    for (const QString &name : names) {
        const base::ReadResult read = base::readRegularFile(waitingDir.filePath(name), MaxRecordBytes);
        if (read.status == base::ReadStatus::Missing) {
            // Delivered by another program meanwhile.
            --delivery.waiting;
            continue;
        }
        try {
            if (read.status != base::ReadStatus::Ok)
                throw base::Error(QStringLiteral("Výsledek %1 nejde přečíst: %2.")
                                .arg(base::quotedPath(waitingDir.filePath(name)), read.reason));
            if (!QFileInfo(resultsFolder).isDir())
                throw base::Error(QStringLiteral("Složka pro výsledky %1 není dostupná.")
                                .arg(base::quotedPath(resultsFolder)));
            // A name already taken there is this record, delivered before
            // its copy here could be moved (the program was ended right
            // then), or by rare chance another's: the record goes under a
            // new name, and the teacher's view counts a record found twice
            // once.
            base::FileWriter file(results.filePath(name));
            file.write(read.bytes);
            if (!file.commitAsNew()) {
                base::FileWriter again(
                    results.filePath(recordFileName(timeOfName(name), name.section(u'-', 1, -2))));
                again.write(read.bytes);
                if (!again.commitAsNew())
                    throw base::Error(QStringLiteral("Výsledek nejde uložit pod novým jménem."));
            }
        } catch (const base::Error &error) {
            delivery.problem = error.message();
            return delivery;
        }
        ++delivery.delivered;
        --delivery.waiting;
        // Kept a term; failing that, at least it is not delivered again.
        const bool kept = QDir().mkpath(deliveredFolder()) &&
                          QFile::rename(waitingDir.filePath(name), QDir(deliveredFolder()).filePath(name));
        if (!kept)
            QFile::remove(waitingDir.filePath(name));
    }
    return delivery;
}

void Outbox::removeOldDelivered(const QDateTime &now)
{
    const QDir delivered(deliveredFolder());
    const QDateTime limit = now.addDays(-KeptDeliveredDays);
    for (const QString &name : recordFiles(deliveredFolder())) {
        const QDateTime time = timeOfName(name);
        if (time.isValid() && time < limit)
            QFile::remove(delivered.filePath(name));
    }
}

} // namespace mapovnik
