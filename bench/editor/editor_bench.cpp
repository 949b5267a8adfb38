// Benchmark of the deck editor on the shipped deck (not a test):
//   open   making the window and opening a copy of the shipped content
//          folder until the list and the first quartet are painted
//   save   saving after one quartet got a new picture and a new caption
//   peak   the process's peak resident memory (VmHWM) with the deck open,
//          after every quartet was shown once
// Each time is the median of BENCH_RUNS runs (default 7).

#include "editor/DeckDocument.h"
#include "editor/MainWindow.h"
#include "content/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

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

long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    mapovnik::content::installBundledFonts();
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
