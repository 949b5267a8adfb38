// The teacher's window on a real folder of records: the tables, the
// filters, a pupil's history, the chart and the export, as the teacher
// clicks them.
#include "formats/Spreadsheet.h"
#include "results/GameRecord.h"
#include "teacher/ResultsWindow.h"
#include "teacher/ScoreChart.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace mapovnik;
using namespace mapovnik::teacher;

namespace {

// With a fixed offset, date() is 4 January whatever the machine's time zone; the date filters
// below rely on it.
const QDateTime Start(QDate(2027, 1, 4), QTime(8, 0), Qt::OffsetFromUTC, 3600);

void writeRecord(const QDir &folder, const QString &className, const QString &name, int day, int rightCount)
{
    GameRecord record;
    record.name = name;
    record.className = className;
    record.time = Start.addDays(day);
    record.computer = "PC";
    record.deckTitle = "Vlajky";
    record.deckFingerprint = deckFingerprint({"Vlajky"});
    for (int line = 1; line <= 4; ++line) {
        const bool right = line <= rightCount;
        record.quartets.append({line, QStringLiteral("Země %1").arg(line), right ? "ano" : "Chile", right, false, 1});
        record.score += right ? 2 : 0;
    }
    record.bestScore = 8;
    QFile file(folder.filePath(recordFileName(record.time, record.computer)));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(recordBytes(record));
}

// Gives a column's texts from the top row down, so comparing them checks the order too. Each cell
// needs an item, since item() returns null for a cell without one.
QStringList column(QTableWidget *table, int c)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts << table->item(r, c)->text();
    return texts;
}

} // namespace

// One test drives a single window from start to end, so each step starts from the filters the step
// before left set. The expected figures all come from the four games written in initTestCase.
class ResultsWindowTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QDir folder(m_dir.path());
        writeRecord(folder, "3.A", "Adam", 0, 1);
        writeRecord(folder, "3.A", "Adam", 1, 4);
        writeRecord(folder, "3.A", "Bára", 1, 2);
        writeRecord(folder, "3.B", "Cyril", 2, 3);
        // JSON cut off inside a key, which the window must count as skipped while still showing
        // the other files. It is flushed when the file object goes out of scope, before the test
        // opens the folder.
        QFile broken(folder.filePath("rozbity.json"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{\"format\": \"mapovnik-vysledek\", \"ver");
    }

    void tablesFiltersHistoryAndExport()
    {
        ResultsWindow window;
        window.show();
        // The mouse click below needs a window that is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openFolder(m_dir.path());

        QCOMPARE(column(window.pupilTable, 1), (QStringList{"Adam", "Bára", "Cyril"}));
        QCOMPARE(column(window.pupilTable, 2), (QStringList{"2", "1", "1"}));
        // The best score, not the sum: Adam's 2 and 8 give 8.
        QCOMPARE(column(window.pupilTable, 5), (QStringList{"8", "4", "6"}));
        QVERIFY2(window.summary->text().contains("Přeskočené soubory: 1"), qPrintable(window.summary->text()));
        // Hardest first: line 4 was right once in four games.
        QCOMPARE(window.quartetTable->item(0, 2)->text(), QString("Země 4"));
        // Percent right: 1 of 4 games. The other three answers were all "Chile", the common wrong
        // one.
        QCOMPARE(window.quartetTable->item(0, 4)->text(), QString("25"));
        QCOMPARE(window.quartetTable->item(0, 6)->text(), QString("Chile"));

        // A click on a pupil shows their games.
        QTest::mouseClick(window.pupilTable->viewport(), Qt::LeftButton, {},
                          window.pupilTable->visualItemRect(window.pupilTable->item(0, 1)).center());
        QCOMPARE(window.historyTable->rowCount(), 2);
        // Adam's games, oldest first.
        QCOMPARE(column(window.historyTable, 2), (QStringList{"2", "8"}));

        // The class filter, by the keyboard as in its list.
        window.classFilter->setFocus();
        // Makes sure that index 2 is the class meant before it is chosen by number.
        QCOMPARE(window.classFilter->itemText(2), QString("3.B"));
        window.classFilter->setCurrentIndex(2);
        QCOMPARE(column(window.pupilTable, 1), QStringList{"Cyril"});
        // Index 0 lifts the class filter. Left on 3.B, it would leave no pupil for the first day,
        // when only Adam played.
        window.classFilter->setCurrentIndex(0);
        // The date filter: only the first day.
        window.toFilter->setDate(Start.date());
        QCOMPARE(column(window.pupilTable, 1), QStringList{"Adam"});
        // Adam's best falls from 8 to 2, as his second game was a day later: the figures are
        // worked out from the filtered games.
        QCOMPARE(column(window.pupilTable, 5), QStringList{"2"});

        // The export holds what is shown.
        const QString path = QDir(m_dir.path()).filePath("prvni-den.xlsx");
        window.exportTo(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const formats::Table table = formats::readSpreadsheet(file.readAll());
        // The heading and one pupil. The last cell compared below is the number of games, 1 and
        // not 2, so the export keeps to the date filter.
        QCOMPARE(table.rows.size(), 2);
        QCOMPARE(table.rows.at(1).cells.mid(0, 3), (QStringList{"3.A", "Adam", "1"}));

        // The chart draws a bar for each pupil shown.
        window.toFilter->setDate(Start.date().addDays(5));
        // The filter now reaches past day 2, so all three pupils are back. The chart is made the
        // current tab before its picture is taken.
        window.tabs->setCurrentWidget(window.chart);
        const QImage image = window.chart->grab().toImage();
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Adds 1 for a pixel strong in blue and weak in red. White fails on its red of 255
                // and black on its blue of 0, so background and black text do not count.
                coloured += c.blue() > 150 && c.red() < 100;
            }
        QVERIFY2(coloured > 500, qPrintable(QString::number(coloured)));
        QVERIFY(window.printedHtml().contains("Cyril"));

        // Printed (to a PDF file, as a print queue gets it): the title, the
        // pupils and the chart's headings, read back from the PDF.
        QPrinter printer(QPrinter::HighResolution);
        // Format and file name are set before printTo, so the pages go to a file and no printer is
        // needed.
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = QDir(m_dir.path()).filePath("tisk.pdf");
        printer.setOutputFileName(pdf);
        window.printTo(printer);
        // Asked only after printing, so without the tool everything but the PDF's text has still
        // been tested.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed (tools/deps.sh test)");
        QProcess text;
        // The "-" sends the text to standard output instead of a file.
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        for (const char *expected : {"Výsledky třídy", "Adam", "Bára", "Cyril", "Země 4"})
            QVERIFY2(printed.contains(QString::fromUtf8(expected)), expected);
    }
};

// Widgets need a QApplication, which this macro makes before running the tests.
QTEST_MAIN(ResultsWindowTest)
#include "tst_resultswindow.moc"
