// The way records reach the results folder: kept on the computer first,
// delivered in order, once, and kept when the folder is away, full or
// read-only (real small disks), until a later delivery.

#include "results/GameRecord.h"
#include "results/Outbox.h"

#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mapovnik;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// Every file of a folder, hidden ones (a half-written one) too.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class OutboxTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_local;
    QString m_share;
    QStringList m_names;
    QList<QByteArray> m_records;

    // Three records of one computer, kept in the outbox, oldest first.
    void keepThree(Outbox &outbox)
    {
        const QDateTime start = QDateTime::currentDateTimeUtc();
        m_names.clear();
        m_records.clear();
        for (int i = 0; i < 3; ++i) {
            m_names.append(recordFileName(start.addSecs(60 * i), QStringLiteral("UCEBNA-07")));
            m_records.append("{\"record\": " + QByteArray::number(i) + "}\n");
            outbox.keep(m_names.last(), m_records.last());
        }
        QCOMPARE(outbox.waiting(), m_names);
    }

    void expectDeliveredAll(const Outbox &outbox)
    {
        QCOMPARE(filesIn(m_share), m_names);
        for (int i = 0; i < m_names.size(); ++i)
            QCOMPARE(readAll(QDir(m_share).filePath(m_names.at(i))), m_records.at(i));
        QVERIFY(outbox.waiting().isEmpty());
        QCOMPARE(filesIn(outbox.deliveredFolder()), m_names);
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_local = m_dir->filePath("local");
        m_share = m_dir->filePath("share");
        QVERIFY(QDir().mkpath(m_share));
    }

    void deliversInOrderOnce()
    {
        Outbox outbox(m_local);
        keepThree(outbox);
        // Kept for this user alone.
        QCOMPARE(QFile::permissions(QDir(outbox.waitingFolder()).filePath(m_names.first())) & 0x0077, 0);

        const Outbox::Delivery delivery = outbox.deliver(m_share);
        QCOMPARE(delivery.delivered, 3);
        QCOMPARE(delivery.waiting, 0);
        QVERIFY(delivery.problem.isEmpty());
        expectDeliveredAll(outbox);

        const Outbox::Delivery again = outbox.deliver(m_share);
        QCOMPARE(again.delivered, 0);
        QCOMPARE(filesIn(m_share), m_names);
    }

    // The folder is away, read-only or full: nothing reaches it, nothing
    // half is left there, every record waits whole; once the folder is
    // back, all go, in order.
    void keptUntilTheFolderTakesThem_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::newRow("missing folder") << "missing";
        QTest::newRow("read-only") << "read-only";
        QTest::newRow("full") << "full";
    }

    void keptUntilTheFolderTakesThem()
    {
        QFETCH(QString, trouble);
        std::unique_ptr<fulldisk::SmallDisk> disk;
        if (trouble == "missing") {
            QVERIFY(QDir(m_share).removeRecursively());
        } else {
            disk = std::make_unique<fulldisk::SmallDisk>(m_share, 1 << 20);
            if (!disk->ok())
                QSKIP(qPrintable(disk->why()));
            QVERIFY(trouble == "full" ? disk->fill(0) : disk->setReadOnly(true));
        }
        const QStringList before = filesIn(m_share);
        Outbox outbox(m_local);
        keepThree(outbox);

        const Outbox::Delivery delivery = outbox.deliver(m_share);
        QCOMPARE(delivery.delivered, 0);
        QCOMPARE(delivery.waiting, 3);
        QVERIFY(!delivery.problem.isEmpty());
        QCOMPARE(filesIn(m_share), before);
        QCOMPARE(outbox.waiting(), m_names);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(readAll(QDir(outbox.waitingFolder()).filePath(m_names.at(i))), m_records.at(i));

        if (trouble == "missing") {
            QVERIFY(QDir().mkpath(m_share));
        } else if (trouble == "full") {
            QVERIFY(QFile::remove(QDir(m_share).filePath("filler")));
        } else {
            QVERIFY(disk->setReadOnly(false));
        }
        const Outbox::Delivery later = outbox.deliver(m_share);
        QCOMPARE(later.delivered, 3);
        expectDeliveredAll(outbox);
    }

    // A file already under a record's name is never replaced; the record
    // goes under a name of its own.
    void nameTakenIsNotReplaced()
    {
        Outbox outbox(m_local);
        const QString name = recordFileName(QDateTime::currentDateTimeUtc(), "pc");
        outbox.keep(name, "{\"mine\": 1}");
        QFile planted(QDir(m_share).filePath(name));
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.write("someone else's");
        planted.close();

        QCOMPARE(outbox.deliver(m_share).delivered, 1);
        QCOMPARE(readAll(planted.fileName()), QByteArray("someone else's"));
        const QStringList files = filesIn(m_share);
        QCOMPARE(files.size(), 2);
        const QString other = files.at(files.at(0) == name ? 1 : 0);
        QCOMPARE(other.left(16), name.left(16));
        QCOMPARE(readAll(QDir(m_share).filePath(other)), QByteArray("{\"mine\": 1}"));
    }

    // Delivered copies stay a term, then go; nothing else in the folder is
    // touched.
    void oldDeliveredCopiesGo()
    {
        Outbox outbox(m_local);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString old = recordFileName(now.addDays(-KeptDeliveredDays - 1), "pc");
        const QString recent = recordFileName(now.addDays(-KeptDeliveredDays + 1), "pc");
        const QString waitingOld = recordFileName(now.addDays(-400), "pc");
        outbox.keep(old, "1");
        outbox.keep(recent, "2");
        QCOMPARE(outbox.deliver(m_share).delivered, 2);
        outbox.keep(waitingOld, "3");
        QFile other(QDir(outbox.deliveredFolder()).filePath("poznamka.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();

        outbox.removeOldDelivered(now);
        QCOMPARE(filesIn(outbox.deliveredFolder()), (QStringList{recent, "poznamka.txt"}));
        // One not yet delivered stays, however old.
        QCOMPARE(outbox.waiting(), QStringList{waitingOld});
    }
};

QTEST_GUILESS_MAIN(OutboxTest)
#include "tst_outbox.moc"
