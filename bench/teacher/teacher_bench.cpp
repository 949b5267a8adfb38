// Benchmark of the teacher's view, "Výsledky třídy" (not a test):
//   view   reading a results folder of BENCH_RECORDS records (default
//          1000: 30 pupils of two classes, games of 20 quartets of two
//          decks over a term) and showing the window with its tables
//          filled and painted. Median of BENCH_RUNS runs (default 7).
//   peak   the process's peak resident memory (VmHWM) after the runs
// The records are written once into a temporary folder; that is not
// measured. With BENCH_SCREENSHOT=FILE.png it then saves a picture of the
// window (the pupils' tab) and FILE-chart.png of its chart, as the README's
// screenshots are made.

#include "results/GameRecord.h"
#include "teacher/ResultsWindow.h"

#include "PeakMemory.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

const char *const Names[] = {"Adam", "Barbora", "Cyril", "Dana", "Emil", "Filip", "Gabriela", "Hana", "Ivan",
                             "Jana", "Karel", "Lucie", "Marek", "Nela", "Oto", "Petra", "Radek", "Sára",
                             "Tomáš", "Ula", "Václav", "Wanda", "Xenie", "Yvona", "Zdeněk", "Šárka", "Čeněk",
                             "Řehoř", "Žofie", "Ondřej"};

void writeRecords(const QString &folder, int count)
{
    std::mt19937 random(2027);
    const QDateTime start(QDate(2026, 9, 1), QTime(8, 0), Qt::OffsetFromUTC, 7200);
    for (int n = 0; n < count; ++n) {
        mapovnik::GameRecord record;
        const int pupil = n % 30;
        record.name = QString::fromUtf8(Names[pupil]) + QStringLiteral(" Nováková");
        record.className = pupil < 15 ? QStringLiteral("3.A") : QStringLiteral("3.B");
        record.time = start.addSecs(qint64(n) * 3 * 3600);
        record.computer = QStringLiteral("UCEBNA-%1").arg(pupil, 2, 10, QLatin1Char('0'));
        const bool flags = n % 3 == 0;
        record.deckTitle = flags ? QStringLiteral("Vlajky Evropy") : QStringLiteral("Hlavní města");
        record.deckFingerprint = mapovnik::deckFingerprint({record.deckTitle});
        for (int q = 0; q < 20; ++q) {
            const int line = 1 + int(random() % 89);
            const bool right = random() % 100 < 70;
            const bool fifty = random() % 10 == 0;
            record.quartets.append({line, QStringLiteral("Město %1").arg(line),
                                    right ? QStringLiteral("Stát %1").arg(line)
                                          : QStringLiteral("Stát %1").arg(1 + random() % 89),
                                    right, fifty, double(random() % 200) / 10});
            record.score += right ? (fifty ? 1 : 2) : 0;
        }
        record.bestScore = 40;
        QFile file(QDir(folder).filePath(mapovnik::recordFileName(record.time, record.computer)));
        if (!file.open(QIODevice::WriteOnly) || file.write(mapovnik::recordBytes(record)) < 0) {
            std::fprintf(stderr, "cannot write the records\n");
            std::exit(1);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 7;
    const int count =
        qEnvironmentVariableIntValue("BENCH_RECORDS") > 0 ? qEnvironmentVariableIntValue("BENCH_RECORDS") : 1000;
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    writeRecords(folder.path(), count);

    std::vector<double> times;
    int rows = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        mapovnik::teacher::ResultsWindow window;
        window.openFolder(folder.path());
        window.show();
        window.repaint();
        QApplication::processEvents();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        rows = window.pupilTable->rowCount();
    }
    if (const QString shot = qEnvironmentVariable("BENCH_SCREENSHOT"); !shot.isEmpty()) {
        mapovnik::teacher::ResultsWindow window;
        window.resize(1200, 760);
        window.openFolder(folder.path());
        window.show();
        window.pupilTable->selectRow(3);
        QApplication::processEvents();
        window.grab().save(shot);
        window.tabs->setCurrentIndex(1);
        QApplication::processEvents();
        window.grab().save(QString(shot).replace(QStringLiteral(".png"), QStringLiteral("-quartets.png")));
        window.tabs->setCurrentIndex(2);
        QApplication::processEvents();
        window.grab().save(QString(shot).replace(QStringLiteral(".png"), QStringLiteral("-chart.png")));
    }
    std::sort(times.begin(), times.end());
    std::printf("view: %d records read and shown (%d pupils): %.1f ms (median of %d; goal <= 500 ms)\n", count, rows,
                times[times.size() / 2], runs);
    std::printf("peak memory: %.1f MB (goal <= 150 MB)\n", double(peakKilobytes()) / 1024);
    return 0;
}
