#include "results/Outbox.h"

#include "content/ContentRead.h"
#include "content/Error.h"
#include "content/FileWrite.h"
#include "content/FolderLock.h"
#include "content/SystemError.h"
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
    return QDir(folder).entryList({QStringLiteral("*") + QString::fromUtf16(RecordSuffix)}, QDir::Files,
                                  QDir::Name);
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
    content::createFolders(waitingFolder());
    // Pupils' data: for this user alone.
    content::writeFileSafely(QDir(waitingFolder()).filePath(fileName), bytes, 0600);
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
    const content::FolderLock lock = content::FolderLock::take(waitingFolder());
    if (!lock.isValid()) {
        delivery.problem = QStringLiteral("Výsledky právě odesílá jiný Mapovník.");
        return delivery;
    }
    const QDir waitingDir(waitingFolder());
    const QDir results(resultsFolder);
    for (const QString &name : names) {
        const content::ReadResult read = content::readRegularFile(waitingDir.filePath(name), MaxRecordBytes);
        if (read.status == content::ReadStatus::Missing) {
            // Delivered by another program meanwhile.
            --delivery.waiting;
            continue;
        }
        try {
            if (read.status != content::ReadStatus::Ok)
                throw Error(QStringLiteral("Výsledek %1 nejde přečíst: %2.")
                                .arg(content::quotedPath(waitingDir.filePath(name)), read.reason));
            if (!QFileInfo(resultsFolder).isDir())
                throw Error(QStringLiteral("Složka pro výsledky %1 není dostupná.")
                                .arg(content::quotedPath(resultsFolder)));
            // A name already taken there is this record, delivered before
            // its copy here could be moved (the program was ended right
            // then), or by rare chance another's: the record goes under a
            // new name, and the teacher's view counts a record found twice
            // once.
            content::FileWriter file(results.filePath(name));
            file.write(read.bytes);
            if (!file.commitAsNew()) {
                content::FileWriter again(
                    results.filePath(recordFileName(timeOfName(name), name.section(u'-', 1, -2))));
                again.write(read.bytes);
                if (!again.commitAsNew())
                    throw Error(QStringLiteral("Výsledek nejde uložit pod novým jménem."));
            }
        } catch (const Error &error) {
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
