// Benchmark of the deck editor on the shipped deck (not a test):
//   open   making the window and opening a copy of the shipped content
//          folder until the list and the first quartet are painted
//   save   saving after one quartet got a new picture and a new caption
//   peak   the process's peak resident memory (VmHWM) with the deck open,
//          after every quartet was shown once
// Each time is the median of BENCH_RUNS runs (default 7).
//
// With BENCH_PHOTOS=FOLDER (bench/editor.sh makes it: 89 rows of pairs of
// 6000 x 4000 photos and their table dvojice.csv) it measures instead, in a
// process of its own:
//   import  importing the table into a new deck until the window says it is
//           done (the box with the import's result)
//           (and the processor time it took, all threads together)
//   answer  the longest the window's thread did not answer during the
//           import: the largest gap between the ticks of a 10 ms timer
//   peak    the process's peak resident memory (VmHWM) after the import

#include "editor/DeckDocument.h"
#include "editor/MainWindow.h"
#include "content/Fonts.h"

#include "PeakMemory.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

bool copyFolder(const QString &from, const QString &to)
{
    for (const char *sub : {"img", "obj", "snd", "help"}) {
        QDirIterator it(QDir(from).filePath(QString::fromLatin1(sub)), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
            QDir().mkpath(QFileInfo(target).path());
            if (!QFile::copy(file, target))
                return false;
        }
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int benchImport(const QString &photos, int runs)
{
    std::vector<double> imports, gaps, cpu;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir;
        mapovnik::editor::MainWindow window;
        window.show();
        window.document()->create(dir.filePath(QStringLiteral("deck")));
        QCoreApplication::processEvents();

        QElapsedTimer timer;
        double done = -1;
        qint64 lastTick = 0;
        qint64 longest = 0;
        double longestAt = 0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(10);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = timer.nsecsElapsed();
            if (now - lastTick > longest) {
                longest = now - lastTick;
                longestAt = now / 1e6;
            }
            lastTick = now;
            // The import's result: it is done.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box->isVisible()) {
                if (done < 0)
                    done = now / 1e6;
                box->accept();
            }
        });
        rusage usageBefore{};
        ::getrusage(RUSAGE_SELF, &usageBefore);
        timer.start();
        heartbeat.start();
        const bool imported = window.importSpreadsheet(QDir(photos).filePath(QStringLiteral("dvojice.csv")));
        heartbeat.stop();
        if (!imported || done < 0 || window.document()->completeCount() != mapovnik::DeckSize) {
            std::fprintf(stderr, "the import of %s failed\n", qPrintable(photos));
            return 1;
        }
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
        cpu.push_back(seconds(usage.ru_utime) + seconds(usage.ru_stime) - seconds(usageBefore.ru_utime)
                      - seconds(usageBefore.ru_stime));
        imports.push_back(done);
        gaps.push_back(longest / 1e6);
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
            std::printf("run %d: import %.1f s, longest gap %.0f ms ending at %.1f s\n", run + 1, done / 1000,
                        longest / 1e6, longestAt / 1000);
        window.document()->undoStack()->setClean();
    }
    std::printf("import 89 rows of pairs of 6000 x 4000 photos:          %.1f s  (goal <= 15 s)\n",
                median(imports) / 1000);
    std::printf("  processor time of the import (user + system, all threads): %.1f s\n", median(cpu));
    std::printf("longest the window did not answer during the import:   %.0f ms  (goal <= 100 ms)\n", median(gaps));
    std::printf("peak memory (VmHWM) of the import:                      %.1f MB  (goal <= 200 MB)\n",
                peakKilobytes() / 1024.0);
    return 0;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    mapovnik::content::installBundledFonts();
    if (const QString photos = qEnvironmentVariable("BENCH_PHOTOS"); !photos.isEmpty()) {
        const int asked = qEnvironmentVariableIntValue("BENCH_RUNS");
        return benchImport(photos, asked > 0 ? asked : 3);
    }
    const int asked = qEnvironmentVariableIntValue("BENCH_RUNS");
    const int runs = asked > 0 ? asked : 7;
    const QString shipped = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("deck"));
    if (!copyFolder(shipped, folder)) {
        std::fprintf(stderr, "cannot copy the shipped content from %s\n", qPrintable(shipped));
        return 1;
    }

    std::vector<double> opens, saves;
    std::unique_ptr<mapovnik::editor::MainWindow> window;
    for (int run = 0; run < runs; ++run) {
        window.reset();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        window = std::make_unique<mapovnik::editor::MainWindow>();
        window->show();
        if (!window->openFolder(folder))
            return 1;
        window->repaint();
        QCoreApplication::processEvents();
        opens.push_back(timer.nsecsElapsed() / 1e6);
    }

    auto *document = window->document();
    for (int run = 0; run < runs; ++run) {
        // A new picture each time, as a teacher brings one.
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(run * 40 % 360, 200, 200));
        const QString source = dir.filePath(QStringLiteral("novy%1.png").arg(run));
        picture.save(source);
        window->showQuartet(5);
        document->setPicture(5, 2, source, mapovnik::editor::Fit::Crop);
        document->setCaption(5, 2, QStringLiteral("Nový popisek %1").arg(run));
        QElapsedTimer timer;
        timer.start();
        if (!window->save())
            return 1;
        saves.push_back(timer.nsecsElapsed() / 1e6);
    }

    for (int k = 1; k <= mapovnik::DeckSize; ++k) {
        window->showQuartet(k);
        window->repaint();
    }
    QCoreApplication::processEvents();

    std::printf("open the shipped deck (list and first quartet painted): %.1f ms  (goal <= 300 ms)\n", median(opens));
    std::printf("save a changed quartet:                                 %.1f ms  (goal <= 200 ms)\n", median(saves));
    std::printf("peak memory (VmHWM) with the deck open, all shown:      %.1f MB  (goal <= 120 MB)\n",
                peakKilobytes() / 1024.0);
    return 0;
}
