// Printing the results: the page rectangle, and the print button against a
// real print server (with-print-server.sh starts one; each test that needs a
// server is skipped unless it runs under the server kind it is written for).
#include <QPushButton>

#include "ModalWatcher.h"
#include "ResultsFixture.h"

#include "platform/Printing.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QDirIterator>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFile>

using namespace mapovnik;

namespace {

// Skips the calling test unless the print server of that kind is running.
#define REQUIRE_PRINT_SERVER(kind)                                                                 \
    do {                                                                                           \
        if (qgetenv("MAPOVNIK_PRINT_SERVER") != kind)                                              \
            QSKIP("needs the print server: with-print-server.sh " kind);                           \
    } while (false)

QStringList printedFiles()
{
    const QString dir = qEnvironmentVariable("MAPOVNIK_PDF_DIR");
    return QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

// The PDF that cups-pdf writes once the job has gone through the queue.
QString waitForPrintedFile()
{
    const QString dir = qEnvironmentVariable("MAPOVNIK_PDF_DIR");
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        const QStringList files = printedFiles();
        if (!files.isEmpty()) {
            // cups-pdf writes the file under its final name: it is whole once
            // the print server has no job left that is not completed.
            while (!deadline.hasExpired()) {
                QProcess lpstat;
                lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
                if (lpstat.waitForFinished(10000) && lpstat.exitStatus() == QProcess::NormalExit
                    && lpstat.exitCode() == 0 && lpstat.readAllStandardOutput().trimmed().isEmpty())
                    return QDir(dir).filePath(files.first());
                QTest::qWait(100);
            }
            return {};
        }
        QTest::qWait(100);
    }
    return {};
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

bool isInk(QRgb pixel)
{
    return qGray(pixel) < 160;
}

// The smallest rectangle holding every dark pixel of `image` within `area`.
QRect inkBounds(const QImage &image, const QRect &area)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

bool near(const QRect &actual, const QRect &expected, int tolerance)
{
    return std::abs(actual.left() - expected.left()) <= tolerance
           && std::abs(actual.top() - expected.top()) <= tolerance
           && std::abs(actual.right() - expected.right()) <= tolerance
           && std::abs(actual.bottom() - expected.bottom()) <= tolerance;
}

QString describe(const QRect &r)
{
    return QStringLiteral("(%1,%2)-(%3,%4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

} // namespace

class TestResultsPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.setUp()); }
    void cleanup() { m_fixture.tearDown(); }

    void pageRectangle_data();
    void pageRectangle();
    void fittedRectangle_data();
    void fittedRectangle();
    void pageTextIsText();
    void printsTheShownPageOnOnePage();
    void failedPrintGivesTheButtonsBack_data();
    void failedPrintGivesTheButtonsBack();
    void noPrinterShowsTheMessage();
    void silentPrintServerFreezesNothing_data();
    void silentPrintServerFreezesNothing();

private:
    // A results screen whose page is shown, ready to print.
    ResultsScreen *showPage(int score);

    ResultsFixture m_fixture;
};

void TestResultsPrint::pageRectangle_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bottom");
    QTest::newRow("1000") << 700 << 1000 << 600;
    QTest::newRow("1001") << 700 << 1001 << 600;
    QTest::newRow("999") << 700 << 999 << 599;
    QTest::newRow("A4 at 96 dpi") << 767 << 1097 << 658;
    QTest::newRow("A4 at 1200 dpi") << 9583 << 13699 << 8219;
}

void TestResultsPrint::pageRectangle()
{
    // The picture fills the whole printable width and the top three fifths of the printable height, fraction dropped.
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bottom);
    QCOMPARE(upperThreeFifths(width, height), QRect(0, 0, width, bottom));
}

void TestResultsPrint::fittedRectangle_data()
{
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QSize>("printable");
    QTest::addColumn<QRectF>("fitted");
    // 850 x 696 into 700 x 600: the width limits, centred down.
    QTest::newRow("width limits") << QSizeF(850, 696) << QSize(700, 1000)
                                  << QRectF(0, (600 - 696 * 700.0 / 850) / 2, 700, 696 * 700.0 / 850);
    // Into 1000 x 300: the height limits, centred across.
    QTest::newRow("height limits") << QSizeF(850, 696) << QSize(1000, 500)
                                   << QRectF((1000 - 850 * 300.0 / 696) / 2, 0, 850 * 300.0 / 696, 300);
    QTest::newRow("same shape") << QSizeF(100, 60) << QSize(200, 200) << QRectF(0, 0, 200, 120);
}

void TestResultsPrint::fittedRectangle()
{
    // The printed area keeps its aspect ratio, as large as it fits into the top three fifths, centred there.
    QFETCH(QSizeF, area);
    QFETCH(QSize, printable);
    QFETCH(QRectF, fitted);
    const QRectF actual = fittedInUpperThreeFifths(area, printable.width(), printable.height());
    QVERIFY2(std::abs(actual.left() - fitted.left()) < 1e-6 && std::abs(actual.top() - fitted.top()) < 1e-6
                 && std::abs(actual.width() - fitted.width()) < 1e-6
                 && std::abs(actual.height() - fitted.height()) < 1e-6,
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(actual.left()).arg(actual.top()).arg(actual.width()).arg(
                 actual.height())));
}

ResultsScreen *TestResultsPrint::showPage(int score)
{
    ResultsScreen *screen = m_fixture.openResults(score);
    QTest::mouseClick(screen->nextButton, Qt::LeftButton);
    return screen;
}

void TestResultsPrint::pageTextIsText()
{
    // The document made for the printer holds the name and the score as text that a PDF reader can read.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    ResultsScreen *screen = showPage(27);
    const QByteArray document = pageDocument(
        screen->printedPage(),
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter),
        300);
    QVERIFY(!document.isEmpty());
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("page.pdf")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(document) == document.size());
    file.close();
    const QString text = run(QStringLiteral("pdftotext"), {file.fileName(), QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("Jan Novák")) && text.contains(QStringLiteral("27 bodů")),
             qPrintable(QStringLiteral("text of the page: ") + text));
}

void TestResultsPrint::printsTheShownPageOnOnePage()
{
    // The print is one page of the default printer: the screen's page area as shown, its text as text, as large as it fits into the top three fifths with its aspect ratio, centred, without the buttons.
    REQUIRE_PRINT_SERVER("pdf");
    QVERIFY(printedFiles().isEmpty());
    QPointer<ResultsScreen> screen = showPage(27);
    QVERIFY(screen->printButton->isVisible());

    ModalWatcher boxes;
    QTest::mouseClick(screen->printButton, Qt::LeftButton);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join(u'\n')));
    QVERIFY(screen->closeButton->isVisible());
    QVERIFY(!screen->printButton->isVisible());
    QVERIFY(screen->pageViewer->isVisible());

    const QString pdf = waitForPrintedFile();
    QVERIFY2(!pdf.isEmpty(), "no PDF from the print server");
    QVERIFY2(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
             "not exactly one page");
    // The text is drawn with a font on the page, not as a picture of the screen: the only picture on the page is
    // the results page's own, at its own size.
    const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
    QVERIFY2(fonts.split(u'\n').size() > 3, qPrintable(QStringLiteral("fonts of the page: ") + fonts));
    const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(images.size() >= 3, qPrintable(images.join(u'\n')));
    for (const QString &line : images.mid(2)) {
        const QStringList fields = line.simplified().split(u' ');
        QVERIFY2(fields.size() > 4 && (fields[2] != u"image" || fields[3].toInt() < 850), qPrintable(line));
    }
    QTemporaryDir raster;
    const QString prefix = raster.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                     QStringLiteral("-singlefile"), pdf, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    QVERIFY(!page.isNull());

    // Where the picture should lie, in points (one pixel at 72 dpi).
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
    const QRectF full = printer.pageLayout().fullRect(QPageLayout::Point);
    QCOMPARE(page.size(), full.size().toSize());
    const QRectF target = fittedInUpperThreeFifths(QSizeF(850, 696), printable.width(), printable.height())
                              .translated(printable.topLeft());
    const auto map = [&](const QRect &r) {
        const qreal sx = target.width() / 850, sy = target.height() / 696;
        return QRectF(target.left() + r.left() * sx, target.top() + r.top() * sy, r.width() * sx,
                      r.height() * sy).toAlignedRect().adjusted(0, 0, -1, -1);
    };

    // The frame's ink is where the centred, evenly scaled area puts it. Nothing but the viewer's frame and what lies inside it is printed: no
    // print button (its top rows would fall inside the cut), nothing below
    // the top three fifths.
    const QRect frame = map(screen->pageFrame->geometry());
    const QRect ink = inkBounds(page, page.rect());
    QVERIFY2(near(ink, frame, 2), qPrintable(describe(ink) + QStringLiteral(" vs frame ") + describe(frame)));
    QVERIFY(inkBounds(page, map(QRect(479, 684, 65, 12))).isNull());
    QVERIFY(ink.bottom() < target.bottom());

    // Inside the frame: the page as the viewer shows it, text and all.
    QImage shown = screen->page()->grab().toImage().copy(0, 0, 850, 696);
    shown = shown.scaled(target.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect inside = frame.adjusted(4, 4, -4, -4);
    const QRect printedInk = inkBounds(page, inside);
    const QRect shownInk = inkBounds(shown, inside.translated(-target.topLeft().toPoint()))
                               .translated(target.topLeft().toPoint());
    
    QVERIFY2(!shownInk.isNull(), "the screen shows no page text");
    QVERIFY2(near(printedInk, shownInk, 3),
             qPrintable(describe(printedInk) + QStringLiteral(" vs shown ") + describe(shownInk)));
    int differing = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            differing += isInk(page.pixel(x, y))
                         != isInk(shown.pixel(x - int(target.left()), y - int(target.top())));
    QVERIFY2(differing < inside.width() * inside.height() / 50, qPrintable(QString::number(differing)));

    // Printing is offered once: the button stays hidden for good.
    QTest::mouseClick(screen, Qt::LeftButton, {}, screen->printButton->geometry().center());
    QTest::qWait(500);
    QCOMPARE(printedFiles().size(), 1);
}

void TestResultsPrint::failedPrintGivesTheButtonsBack_data()
{
    // The server kind, and the message with %1 for the default printer's name.
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QString>("message");
    QTest::newRow("no default printer")
        << QByteArray("nodefault")
        << QStringLiteral("Tisk se nezdařil: v systému není nastavena výchozí tiskárna.");
    QTest::newRow("the queue rejects jobs")
        << QByteArray("reject")
        << QStringLiteral("Tisk na tiskárně „%1“ se nezdařil: tiskárna nepřijímá úlohy.");
}

void TestResultsPrint::failedPrintGivesTheButtonsBack()
{
    // A print job that fails shows the error and gives back both buttons; no file is written instead.
    QFETCH(QByteArray, server);
    QFETCH(QString, message);
    if (qgetenv("MAPOVNIK_PRINT_SERVER") != server)
        QSKIP(qPrintable(QStringLiteral("needs the print server: with-print-server.sh ") + QString::fromLatin1(server)));
    QVERIFY(!QPrinterInfo::availablePrinters().isEmpty());
    if (message.contains(QStringLiteral("%1")))
        message = message.arg(QPrinterInfo::defaultPrinter().printerName());
    QPointer<ResultsScreen> screen = showPage(8);

    bool buttonsHiddenDuringError = false;
    ModalWatcher boxes([&](QMessageBox *box) {
        buttonsHiddenDuringError = !screen->closeButton->isVisible() && !screen->printButton->isVisible();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(screen->printButton, Qt::LeftButton);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("Mapovnik"));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.boxes[0].text, message);
    QVERIFY(buttonsHiddenDuringError);
    QVERIFY(screen->closeButton->isVisible());
    QVERIFY(screen->printButton->isVisible());
    QTest::qWait(500);
    QVERIFY(printedFiles().isEmpty());
    QVERIFY(QDir(QDir::currentPath()).entryList({QStringLiteral("*.pdf")}).isEmpty());
    // Nothing waits in the queue to come out later.
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
    QVERIFY(lpstat.waitForFinished(30000));
    QCOMPARE(lpstat.exitCode(), 0);
    QCOMPARE(lpstat.readAllStandardOutput(), QByteArray());

    QTest::mouseClick(screen->closeButton, Qt::LeftButton);
    QVERIFY(!currentResultsScreen);
}

void TestResultsPrint::noPrinterShowsTheMessage()
{
    // With no printer installed the print button only says so, in a box with one OK button; the screen stays as it was.
    REQUIRE_PRINT_SERVER("none");
    QVERIFY(QPrinterInfo::availablePrinters().isEmpty());
    QPointer<ResultsScreen> screen = showPage(40);

    int buttons = 0;
    ModalWatcher boxes([&](QMessageBox *box) {
        buttons = int(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(screen->printButton, Qt::LeftButton);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("Mapovnik"));
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("K\u00a0tomuto počítači není připojená žádná tiskárna. Požádej o\u00a0pomoc učitele."));
    QCOMPARE(buttons, 1);
    QVERIFY(screen->closeButton->isVisible());
    QVERIFY(screen->printButton->isVisible());
    QVERIFY(screen->pageViewer->isVisible());
}

void TestResultsPrint::silentPrintServerFreezesNothing_data()
{
    QTest::addColumn<QByteArray>("server");
    QTest::newRow("never answers") << QByteArray("silent");
    QTest::newRow("answers 20 s late") << QByteArray("late");
}

void TestResultsPrint::silentPrintServerFreezesNothing()
{
    // A print server that takes the connection and then keeps silent (or
    // answers far too late) holds up neither the window nor the player: the
    // window goes on while the server is asked, and after a few seconds the
    // print is given up with a message and both buttons come back.
    QFETCH(QByteArray, server);
    if (qgetenv("MAPOVNIK_PRINT_SERVER") != server)
        QSKIP(qPrintable(QStringLiteral("needs the fake print server: with-fake-print-server.py ")
                         + QString::fromLatin1(server)));
    QPointer<ResultsScreen> screen = showPage(8);

    // Counts the timer's ticks while the click is being handled: a window
    // blocked on the server would count none.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(50);
    int ticksBeforeTheBox = -1;
    bool buttonsHiddenDuringError = false;
    ModalWatcher boxes([&](QMessageBox *box) {
        ticksBeforeTheBox = ticks;
        buttonsHiddenDuringError = !screen->closeButton->isVisible() && !screen->printButton->isVisible();
        box->button(QMessageBox::Ok)->click();
    });
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(screen->printButton, Qt::LeftButton);
    const qint64 elapsed = clock.elapsed();

    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("Tisková služba neodpovídá."));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    QVERIFY(buttonsHiddenDuringError);
    QVERIFY2(ticksBeforeTheBox >= 10, qPrintable(QString::number(ticksBeforeTheBox)));
    // Given up well before the late server's first answer.
    QVERIFY2(elapsed < 15000, qPrintable(QString::number(elapsed)));
    QVERIFY(screen->closeButton->isVisible());
    QVERIFY(screen->printButton->isVisible());

    // The next clicks, while the given-up attempt still waits for the
    // server, start nothing: each says so at once, and no thread is added.
    const auto threads = [] { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    const qsizetype before = threads();
    for (int click = 2; click <= 4; ++click) {
        clock.restart();
        QTest::mouseClick(screen->printButton, Qt::LeftButton);
        QVERIFY2(clock.elapsed() < PrintDeadlineMs / 2, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(boxes.boxes.size(), click);
        QCOMPARE(boxes.boxes.last().text, PrintStillWaiting);
        QVERIFY(screen->printButton->isVisible());
    }
    QCOMPARE(threads(), before);

    QTest::mouseClick(screen->closeButton, Qt::LeftButton);
    QVERIFY(!currentResultsScreen);
}

QTEST_MAIN(TestResultsPrint)
#include "tst_resultsprint.moc"
