// What the teacher's view reads from a results folder of real files: a
// class's 500 records among hostile files, the figures per pupil and per
// quartet, the filters, and the export read back by the program's own
// spreadsheet reader.
#include "base/Error.h"
#include "formats/Spreadsheet.h"
#include "results/GameRecord.h"
#include "teacher/ClassResults.h"
#include "teacher/Export.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace mapovnik;
using namespace mapovnik::teacher;

namespace {

const QDateTime Start(QDate(2027, 1, 4), QTime(8, 0), Qt::OffsetFromUTC, 3600);

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A record of a game of `lines` quartets, answered right on the lines in
// `right` (with the 50:50 help on those in `fifty`), the wrong ones by
// choosing `wrong`.
GameRecord game(const QString &className, const QString &name, const QDateTime &time, const QString &deck,
                int lines, const QList<int> &right, const QList<int> &fifty = {}, const QString &wrong = "Brno")
{
    GameRecord record;
    record.name = name;
    record.className = className;
    record.time = time;
    record.computer = "UCEBNA-07";
    record.deckTitle = deck;
    record.deckFingerprint = deckFingerprint({deck});
    for (int line = 1; line <= lines; ++line) {
        const bool isRight = right.contains(line);
        const bool helped = fifty.contains(line);
        record.quartets.append({line, QStringLiteral("Město %1").arg(line),
                                isRight ? QStringLiteral("Stát %1").arg(line) : wrong, isRight, helped, 2.5});
        if (isRight)
            record.score += helped ? 1 : 2;
    }
    record.bestScore = 2 * lines;
    return record;
}

} // namespace

class ClassResultsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    RecordFolder m_read;

private Q_SLOTS:
    // A class of 25 (3.A and 3.B), 20 games each of a deck of 20 quartets,
    // pupil i answering right the first (i + g) % 21 lines of game g; a
    // small deck played by Ema three times; and 20 files that are no
    // record.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QDir folder(m_dir.path());
        for (int i = 0; i < 25; ++i) {
            for (int g = 0; g < 20; ++g) {
                QList<int> right;
                for (int line = 1; line <= (i + g) % 21; ++line)
                    right.append(line);
                const GameRecord record = game(i % 2 ? "3.B" : "3.A", QStringLiteral("Žák %1").arg(i),
                                               Start.addDays(g).addSecs(60 * i), "Hlavní města", 20, right);
                writeFile(folder.filePath(recordFileName(record.time, record.computer)), recordBytes(record));
            }
        }
        const QList<GameRecord> ema = {
            game("3.A", "Ema", Start.addDays(1), "Malý", 2, {1}, {1}, "Brno"),
            game("3.A", "Ema", Start.addDays(2), "Malý", 2, {1, 2}),
            game("3.A", "Ema", Start.addDays(3), "Malý", 2, {}, {}, "Ostrava"),
        };
        // Delivered twice, under two names: one game.
        for (const GameRecord &record : ema)
            writeFile(folder.filePath(recordFileName(record.time, record.computer)), recordBytes(record));
        writeFile(folder.filePath(recordFileName(ema[0].time, ema[0].computer)), recordBytes(ema[0]));
        // A name with "../" is only a name.
        const GameRecord odd = game("", "../../etc/passwd", Start.addDays(30), "Malý", 2, {2});
        writeFile(folder.filePath("odd.json"), recordBytes(odd));

        const QByteArray good = recordBytes(ema[1]);
        for (int i = 0; i < 5; ++i)
            writeFile(folder.filePath(QStringLiteral("half-%1.json").arg(i)), good.left(good.size() * i / 5));
        for (int i = 0; i < 4; ++i)
            writeFile(folder.filePath(QStringLiteral("version-%1.json").arg(i)),
                      QByteArray(good).replace("\"version\": 1", QByteArray("\"version\": " + QByteArray::number(2 + i))));
        for (int i = 0; i < 4; ++i)
            writeFile(folder.filePath(QStringLiteral("foreign-%1.json").arg(i)),
                      "{\"name\": \"package\", \"version\": \"1.0." + QByteArray::number(i) + "\"}");
        for (int i = 0; i < 3; ++i)
            writeFile(folder.filePath(QStringLiteral("score-%1.json").arg(i)),
                      QByteArray(good).replace("\"score\": 4", QByteArray("\"score\": " + QByteArray::number(5 + i))));
        // 50 MB that take no room: a hole.
        QFile huge(folder.filePath("huge.json"));
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(50 << 20));
        huge.close();
        QVERIFY(::mkfifo(QFile::encodeName(folder.filePath("fifo.json")).constData(), 0644) == 0);
        QVERIFY(QFile::link("/dev/zero", folder.filePath("zero.json")));
        // Not records at all, by their names: not counted.
        writeFile(folder.filePath("20270104T070000Z-PC-abcdefgh.json.mapovnik-Ab12Cd"), good.left(10));
        writeFile(folder.filePath("poznamky.txt"), "nic");

        m_read = readRecordFolder(m_dir.path());
    }

    void recordsAndSkippedFiles()
    {
        QCOMPARE(m_read.records.size(), 500 + 3 + 1);
        QCOMPARE(m_read.skipped, 5 + 4 + 4 + 3 + 1 + 2);
        QCOMPARE(m_read.duplicates, 1);
        QCOMPARE(m_read.problems.value(RecordProblem::NotJson), 5);
        QCOMPARE(m_read.problems.value(RecordProblem::OtherVersion), 4);
        QCOMPARE(m_read.problems.value(RecordProblem::NotRecord), 4);
        QCOMPARE(m_read.problems.value(RecordProblem::Broken), 3);
        QCOMPARE(m_read.problems.value(RecordProblem::TooLarge), 1);
        // Oldest first.
        for (int i = 1; i < m_read.records.size(); ++i)
            QVERIFY(m_read.records[i - 1].time <= m_read.records[i].time);
    }

    void perPupil()
    {
        const ClassResults results(m_read.records);
        QCOMPARE(results.classes(), (QStringList{"3.A", "3.B"}));
        const QList<PupilSummary> pupils = results.pupils({});
        QCOMPARE(pupils.size(), 25 + 1 + 1);
        // The pupil without a class comes first, then 3.A by name.
        QCOMPARE(pupils.at(0).name, QString("../../etc/passwd"));
        QCOMPARE(pupils.at(1).name, QString("Ema"));
        const PupilSummary &ema = pupils.at(1);
        QCOMPARE(ema.games, 3);
        QCOMPARE(ema.best, 4);
        QCOMPARE(ema.last, 0);
        QCOMPARE(ema.lastOf, 4);
        QCOMPARE(ema.lastTime, Start.addDays(3));
        QCOMPARE(ema.history.size(), 3);
        QCOMPARE(ema.history.at(0).score, 1);

        // Žák 3 (3.B): game g scores 2 * ((3 + g) % 21); the last, g = 19,
        // scores 2 * 1, the best 40 at g = 17.
        const auto zak3 = std::find_if(pupils.begin(), pupils.end(),
                                       [](const PupilSummary &p) { return p.name == u"Žák 3"; });
        QVERIFY(zak3 != pupils.end());
        QCOMPARE(zak3->className, QString("3.B"));
        QCOMPARE(zak3->games, 20);
        QCOMPARE(zak3->best, 40);
        QCOMPARE(zak3->last, 2);
        QCOMPARE(zak3->lastOf, 40);
    }

    void perQuartet()
    {
        const ClassResults results(m_read.records);
        Filter small;
        small.fingerprint = deckFingerprint({"Malý"});
        const QList<QuartetSummary> quartets = results.quartets(small);
        QCOMPARE(quartets.size(), 2);
        // Line 1: Ema's three games and the odd one; right twice, once
        // with the help; wrong "Ostrava" once and "Brno" once (the odd
        // record) - of as many, the first by name.
        const QuartetSummary &line1 = quartets.at(0).line == 1 ? quartets.at(0) : quartets.at(1);
        const QuartetSummary &line2 = quartets.at(0).line == 2 ? quartets.at(0) : quartets.at(1);
        QCOMPARE(line1.answered, 4);
        QCOMPARE(line1.right, 2);
        QCOMPARE(line1.fiftyFifty, 1);
        QCOMPARE(line1.commonWrong, QString("Brno"));
        QCOMPARE(line1.commonWrongCount, 1);
        QCOMPARE(line2.answered, 4);
        QCOMPARE(line2.right, 2);
        QCOMPARE(line2.commonWrong, QString("Brno"));
        QCOMPARE(line2.commonWrongCount, 1);

        // The big deck: line L is right in the games where (i + g) % 21 >= L.
        Filter big;
        big.fingerprint = deckFingerprint({"Hlavní města"});
        const QList<QuartetSummary> lines = results.quartets(big);
        QCOMPARE(lines.size(), 20);
        QCOMPARE(lines.first().line, 20); // the hardest
        for (const QuartetSummary &quartet : lines) {
            int expected = 0;
            for (int i = 0; i < 25; ++i)
                for (int g = 0; g < 20; ++g)
                    expected += (i + g) % 21 >= quartet.line;
            QCOMPARE(quartet.answered, 500);
            QCOMPARE(quartet.right, expected);
            QCOMPARE(quartet.commonWrong, QString("Brno"));
            QCOMPARE(quartet.commonWrongCount, 500 - expected);
        }
    }

    void filters()
    {
        const ClassResults results(m_read.records);
        Filter classB;
        classB.className = "3.B";
        QCOMPARE(results.games(classB).size(), 12 * 20);
        QCOMPARE(results.pupils(classB).size(), 12);
        Filter days;
        days.from = Start.date().addDays(1);
        days.to = Start.date().addDays(2);
        // Two days of the class and two of Ema's games.
        QCOMPARE(results.games(days).size(), 2 * 25 + 2);
        Filter both = days;
        both.fingerprint = deckFingerprint({"Malý"});
        QCOMPARE(results.games(both).size(), 2);
    }

    // The exports, read back: the first sheet is the pupils' table, the
    // same cells in every kind.
    void exports_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "vysledky.xlsx";
        QTest::newRow("ods") << "vysledky.ods";
    }

    void exports()
    {
        QFETCH(QString, file);
        const ClassResults results(m_read.records);
        const QList<Sheet> sheets = resultSheets(results, {});
        QCOMPARE(sheets.size(), 3);
        const QString path = QDir(m_dir.path()).filePath("export/" + file);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        exportSheets(sheets, path);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const formats::Table table = formats::readSpreadsheet(saved.readAll());
        QCOMPARE(table.rows.size(), std::min<qsizetype>(1 + sheets.at(0).rows.size(), formats::MaxTableRows));
        QCOMPARE(table.rows.at(0).cells, sheets.at(0).header);
        const QStringList ema = table.rows.at(2).cells;
        QCOMPARE(ema.mid(0, 7), (QStringList{"3.A", "Ema", "3", "4", "4", "0", "4"}));
    }

    void csvExport()
    {
        const ClassResults results(m_read.records);
        const QByteArray bytes = csvBytes(resultSheets(results, {}));
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF" "Žáci\r\nTřída;Jméno;Her;"));
        QVERIFY(bytes.contains("\r\n3.A;Ema;3;4;4;0;4;"));
        QVERIFY(bytes.contains("\r\nKvarteta\r\nBalíček;Řádek;Kvarteto;Odpovědí;Správně %;"));
        // A name with the separator stays one cell.
        Sheet sheet{"x", {"a"}, {{QString("Nováková; Jana")}}};
        QVERIFY(csvBytes({sheet}).contains("\r\n\"Nováková; Jana\"\r\n"));
    }

    void exportToAnUnknownKind()
    {
        QVERIFY_THROWS_EXCEPTION(mapovnik::base::Error, exportSheets({}, QDir(m_dir.path()).filePath("vysledky.pdf")));
    }
};

QTEST_GUILESS_MAIN(ClassResultsTest)
#include "tst_classresults.moc"
