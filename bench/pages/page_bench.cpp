// The page viewer on the hardest pages its bounds let through: each page is
// written to a file, loaded by the viewer of the program's own page window and
// painted; the time from the load to the painted page is printed. Pages past
// the bounds are listed with the time the viewer took to refuse them.
#include "base/Error.h"
#include "formats/HtmlBounds.h"
#include "widgets/HtmlViewer.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace mapovnik;

namespace {

// Repeats the opening and closing parts equally often, so they stay balanced: nested("(", ")", 2,
// "x") gives "((x))".
QString nested(const QString &open, const QString &close, int depth, const QString &inside)
{
    return open.repeated(depth) + inside + close.repeated(depth);
}

QString tables(int depth, const QString &inside)
{
    return nested(QStringLiteral("<table><tr><td>"), QStringLiteral("</td></tr></table>"), depth, inside);
}

QString words(int characters)
{
    QString text;
    // Adds whole pieces of 8 characters, so the text can run up to 7 over: words(10) gives 16,
    // words(1000) exactly 1000.
    while (text.size() < characters)
        text += QStringLiteral("slovo a ");
    return text;
}

// The longest page of `make` (a page of size n) that the bounds let through.
QString largestShown(const std::function<QString(int)> &make)
{
    // Doubles the size until a page is refused, then halves the gap between low, which passed, and
    // high, which did not. With 5 as the largest size let through, high goes 1, 2, 4, 8, then low
    // and high go 4 and 8, 4 and 6, 5 and 6, and make(5) is returned. Size 1 must pass, pages must
    // get harder as n grows, and some size must be refused or the doubling would not end.
    int low = 1, high = 1;
    while (formats::htmlLayoutProblem(make(high)).isEmpty())
        high *= 2;
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        (formats::htmlLayoutProblem(make(mid)).isEmpty() ? low : high) = mid;
    }
    return make(low);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("help.htm"));
    // An unset or unreadable variable reads as 0; the floor of 1 keeps the list of times from
    // being empty when its median is taken.
    const int runs = std::max(1, qEnvironmentVariableIntValue("BENCH_RUNS"));

    struct Page
    {
        const char *name;
        QString html;
    };
    // The QString(...) around a sum makes it a real string before repeated(): with Qt's string
    // builder switched on, + yields an expression object that has no such method.
    const std::vector<Page> pages{
        {"text, tables 4 deep", largestShown([](int n) -> QString { return tables(4, words(n * 1000)); })},
        {"text", largestShown([](int n) -> QString { return words(n * 10000); })},
        {"words of 2000 letters", largestShown([](int n) -> QString { return QString(QString(2000, u'x') + u' ').repeated(n); })},
        {"cells of 100-column rows", largestShown([](int n) -> QString {
             return QStringLiteral("<table>") + QString(QStringLiteral("<tr>") + QStringLiteral("<td>c").repeated(100)).repeated(n);
         })},
        {"rows of one cell, colspan 100", largestShown([](int n) -> QString {
             return QStringLiteral("<table>") + QStringLiteral("<tr><td colspan=100>c").repeated(n);
         })},
        {"tables 3 deep, 3 x 3 cells each", largestShown([](int n) -> QString {
             QString inner = words(n);
             // Each pass puts nine copies of the page so far into a new table, so the words end up
             // there 9 x 9 x 9 = 729 times.
             for (int d = 0; d < 3; ++d)
                 inner = QStringLiteral("<table>") + QString(QStringLiteral("<tr>") + QString(QStringLiteral("<td>") + inner).repeated(3)).repeated(3) + QStringLiteral("</table>");
             return inner;
         })},
        {"elements 200 deep", largestShown([](int n) -> QString {
             // 100 pairs of a list and its item make the 200 levels; n sets how many such trees
             // follow one another.
             return nested(QStringLiteral("<ul><li>"), QStringLiteral("</li></ul>"), 100, QStringLiteral("x")).repeated(n);
         })},
        {"refused: tables 500 deep", tables(500, QStringLiteral("x"))},
        {"refused: 8 MB of text", words(8 << 20)},
    };

    // One viewer, shown before the clock starts, serves all pages, so creating the window is not
    // in the times.
    HtmlViewer viewer;
    viewer.resize(960, 667);
    viewer.show();
    std::printf("%-36s %10s %12s\n", "page", "bytes", "median ms");
    for (const Page &page : pages) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(page.html.toLatin1()) < 0)
            return 1;
        // Closing writes out what the file object still buffers, so the viewer reads the whole
        // page.
        file.close();
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer clock;
            clock.start();
            try {
                viewer.loadFile(path);
                // The size itself is not used: asking for it forces the layout of the whole
                // document, which Qt may otherwise put off.
                viewer.document()->documentLayout()->documentSize();
                // Paints into a pixmap right away, without waiting for the event loop.
                viewer.grab();
            } catch (const base::Error &) {
            }
            // Reached after a base::Error too, which is how a refused page gets its time.
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        // With an even number of runs the upper of the two middle times is taken: the third of 4.
        std::sort(times.begin(), times.end());
        std::printf("%-36s %10lld %12.1f\n", page.name, qint64(page.html.size()), times[times.size() / 2]);
    }
    return 0;
}
