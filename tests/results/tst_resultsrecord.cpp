// The results screen with a school's results folder and class list set for
// the machine: the name field offers the class's names, the next button
// leaves the game's record in the folder, and a folder that is away gets
// one calm line, never a box, with the record kept.
#include "ModalWatcher.h"
#include "ResultsFixture.h"

#include "results/Courier.h"
#include "results/GameRecord.h"
#include "results/Outbox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>

using namespace mapovnik;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList recordsIn(const QString &folder)
{
    return QDir(folder).entryList({"*.json"}, QDir::Files);
}

// What the shell hands the screen: the game, without the player.
GameRecord draft()
{
    GameRecord record;
    record.deckTitle = "Hlavní města";
    record.deckFingerprint = "0123456789abcdef0123456789abcdef";
    record.score = 1;
    record.bestScore = 2;
    record.quartets = {{7, "Ammán", "Jordánsko", true, true, 3.5}};
    return record;
}

} // namespace

class TestResultsRecord : public QObject
{
    Q_OBJECT

private:
    ResultsFixture m_fixture;
    std::unique_ptr<QTemporaryDir> m_machine;

    // A new machine with a user's data folder of its own and a share,
    // whose settings name nothing yet.
    void newMachine()
    {
        m_machine = std::make_unique<QTemporaryDir>();
        QVERIFY(m_machine->isValid());
        QVERIFY(QDir().mkpath(share()));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_machine->filePath("etc")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_machine->filePath("data")));
    }

    // The machine's settings name a results folder (and a class list).
    void setUpMachine(const QString &resultsFolder, const QString &classList = {})
    {
        QByteArray ini = "[results]\nfolder=" + resultsFolder.toUtf8() + "\n";
        if (!classList.isEmpty())
            ini += "classList=" + classList.toUtf8() + "\n";
        writeFile(m_machine->filePath("etc/Mapovnik/Mapovnik.conf"), ini);
    }

    QString share() const { return m_machine->filePath("share"); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.setUp()); }
    void cleanup() { m_fixture.tearDown(); }

    void classListNamesAndTheRecord()
    {
        newMachine();
        const QString list = m_machine->filePath("trida.txt");
        setUpMachine(share(), list);
        writeFile(list, "třída;jméno\n3.A;Jan Novák\n3.B;Jan Novák\n3.A;Eliška Nováková\n3.B;Petr Svoboda\n");

        QPointer<ResultsScreen> screen = m_fixture.openResults(1);
        QVERIFY(screen);
        screen->setRecord(draft());
        QTRY_VERIFY(screen->nameCompleter());
        QVERIFY(QTest::qWaitForWindowActive(screen));

        // Typing part of a surname offers every name with it; a name two
        // classes share comes with its class.
        QTest::keyClicks(screen->nameEdit, "nov");
        QAbstractItemView *popup = screen->nameCompleter()->popup();
        QTRY_VERIFY(popup->isVisible());
        QStringList offered;
        for (int row = 0; row < popup->model()->rowCount(); ++row)
            offered << popup->model()->index(row, 0).data().toString();
        QCOMPARE(offered, (QStringList{"Jan Novák (3.A)", "Jan Novák (3.B)", "Eliška Nováková"}));

        // The keyboard picks the second, Enter takes it, Enter again goes on.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(screen->nameEdit->text(), QString("Jan Novák (3.B)"));
        QTest::keyClick(screen->nameEdit, Qt::Key_Return);
        QVERIFY(screen->pageViewer->isVisible());

        QTRY_COMPARE(recordsIn(share()).size(), 1);
        QFile file(QDir(share()).filePath(recordsIn(share()).first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto record = parseRecord(file.readAll());
        QVERIFY(record.has_value());
        QCOMPARE(record->name, QString("Jan Novák"));
        QCOMPARE(record->className, QString("3.B"));
        QCOMPARE(record->computer, computerName());
        QVERIFY(qAbs(record->time.secsTo(QDateTime::currentDateTime())) < 600);
        QCOMPARE(record->quartets, draft().quartets);
        QVERIFY(!file.fileName().contains("Nov"));
        // The delivery ends with the copy here noted as delivered.
        QTRY_VERIFY(!Courier::instance().isDelivering());
        QVERIFY(Outbox().waiting().isEmpty());
        QVERIFY(!screen->deliveryLine->isVisible());
    }

    // A name not on the list is taken as typed, with no class.
    void nameNotOnTheList()
    {
        newMachine();
        const QString list = m_machine->filePath("trida.csv");
        setUpMachine(share(), list);
        writeFile(list, "3.A,Jan Novák\n");
        QPointer<ResultsScreen> screen = m_fixture.openResults(1);
        screen->setRecord(draft());
        QTRY_VERIFY(screen->nameCompleter());
        screen->nameEdit->setText("Karel IV.");
        screen->nextButton->click();
        QTRY_COMPARE(recordsIn(share()).size(), 1);
        QFile file(QDir(share()).filePath(recordsIn(share()).first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto record = parseRecord(file.readAll());
        QVERIFY(record.has_value());
        QCOMPARE(record->name, QString("Karel IV."));
        QCOMPARE(record->className, QString());
    }

    // The folder is away: the page, the print button and the music as
    // always, one calm line, no box; the record waits on the computer.
    void folderAwayGivesTheCalmLine()
    {
        newMachine();
        setUpMachine(m_machine->filePath("not-mounted"));
        ModalWatcher watcher;
        QPointer<ResultsScreen> screen = m_fixture.openResults(12);
        screen->setRecord(draft());
        screen->nextButton->click();
        QVERIFY(screen->pageViewer->isVisible());
        QVERIFY(screen->printButton->isVisible());
        QTRY_VERIFY(screen->deliveryLine->isVisible());
        QCOMPARE(screen->deliveryLine->text(),
                 QString("Výsledek zatím nedošel učiteli; odešle se sám při příští hře."));
        QVERIFY(watcher.boxes.isEmpty());
        QCOMPARE(Outbox().waiting().size(), 1);
    }

    // No results folder set: no record at all, as without the feature.
    void noFolderNoRecord()
    {
        newMachine();
        QPointer<ResultsScreen> screen = m_fixture.openResults(12);
        screen->setRecord(draft());
        screen->nextButton->click();
        QVERIFY(screen->pageViewer->isVisible());
        QVERIFY(!QFileInfo::exists(localRecordsFolder()));
        QVERIFY(!screen->deliveryLine->isVisible());
    }
};

QTEST_MAIN(TestResultsRecord)
#include "tst_resultsrecord.moc"
