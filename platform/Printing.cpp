#include "platform/Printing.h"

#include "base/Error.h"
#include "platform/PrintServer.h"

#include <QBuffer>
#include <QEventLoop>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <memory>
#include <mutex>
#include <thread>

namespace mapovnik {

namespace {

void printOn(const PrintedPage &page, const PrintAbandon &abandon)
{
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull() || target.printerName().isEmpty())
        throw base::Error(QStringLiteral("Tisk se nezdařil: v systému není nastavena výchozí tiskárna."));

    // The printer's own settings give the page size, margins and resolution.
    QPrinter printer(target, QPrinter::HighResolution);
    // Without a usable print queue QPrinter quietly turns into a PDF writer;
    // the page must go to the printer or fail visibly.
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat
        || printer.printerName() != target.printerName()) {
        throw base::Error(QStringLiteral("Tisk se nezdařil: tiskárnu „") + target.printerName()
                    + QStringLiteral("“ nelze použít."));
    }

    // The print system's own part (PrintServer.h): its answer counts.
    submitPage(page, printer, abandon);
}

} // namespace

QRect upperThreeFifths(int printableWidth, int printableHeight)
{
    return QRect(0, 0, printableWidth, printableHeight * 3 / 5);
}

QByteArray pageDocument(const PrintedPage &page, const QPageLayout &layout, int resolution)
{
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(PrintJobTitle);
    writer.setTitle(PrintJobTitle);
    writer.setResolution(resolution);
    QPainter painter;
    bool made = writer.setPageLayout(layout) && painter.begin(&writer);
    if (made) {
        paintPage(painter, page, writer);
        made = painter.end();
    }
    if (!made)
        return {};
    return document;
}

void paintPage(QPainter &painter, const PrintedPage &page, const QPaintDevice &device)
{
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF target = fittedInUpperThreeFifths(page.size, device.width(), device.height());
    painter.translate(target.topLeft());
    painter.scale(target.width() / page.size.width(), target.height() / page.size.height());
    painter.setClipRect(QRect(QPoint(0, 0), page.size));
    // A recording plays back scaled by the device's resolution over its
    // own; that is taken out here, so the area fills the target.
    painter.scale(qreal(page.drawing.logicalDpiX()) / device.logicalDpiX(),
                  qreal(page.drawing.logicalDpiY()) / device.logicalDpiY());
    painter.drawPicture(0, 0, page.drawing);
}

bool printerInstalled()
{
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    return !printers.isEmpty() && !printers.first().printerName().isEmpty();
}

QRectF fittedInUpperThreeFifths(QSizeF area, int printableWidth, int printableHeight)
{
    const QRectF room = upperThreeFifths(printableWidth, printableHeight);
    if (area.isEmpty() || room.isEmpty())
        return room;
    const QSizeF size = area.scaled(room.size(), Qt::KeepAspectRatio);
    return QRectF(room.left() + (room.width() - size.width()) / 2, room.top() + (room.height() - size.height()) / 2,
                  size.width(), size.height());
}

void printOnDefaultPrinter(const PrintedPage &page)
{
    printOn(page, PrintAbandon{});
}

namespace {

// What a print thread and the window's thread share; whichever ends last
// frees it.
struct PrintAttempt
{
    PrintAbandon abandon;
    std::mutex mutex;
    bool finished = false;
    PrintResult result;
};

// The attempt started last, which may still be blocked in a call to a
// silent print server after the window gave up on it.
std::shared_ptr<PrintAttempt> &lastPrintAttempt()
{
    static std::shared_ptr<PrintAttempt> attempt;
    return attempt;
}

} // namespace

PrintResult printWithDeadline(const PrintedPage &page)
{
    // One attempt at a time: while the last one still waits for the print
    // server, another would only leave one more thread waiting beside it.
    if (const std::shared_ptr<PrintAttempt> &last = lastPrintAttempt()) {
        const std::lock_guard lock(last->mutex);
        if (!last->finished)
            return {PrintOutcome::Failed, PrintStillWaiting};
    }
    auto shared = std::make_shared<PrintAttempt>();
    lastPrintAttempt() = shared;
    std::thread([shared, page] {
        PrintResult result;
        try {
            if (!printerInstalled())
                result.outcome = PrintOutcome::NoPrinter;
            else
                printOn(page, shared->abandon);
        } catch (const base::Error &error) {
            result = {PrintOutcome::Failed, error.message()};
        } catch (const std::exception &) {
            result = {PrintOutcome::Failed, QStringLiteral("Tisk se nezdařil.")};
        }
        const std::lock_guard lock(shared->mutex);
        shared->result = result;
        shared->finished = true;
    }).detach();

    // The window keeps drawing and the music playing while the server is
    // asked; nothing waits on it past the deadline.
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, &shared] {
        const std::lock_guard lock(shared->mutex);
        if (shared->finished || shared->abandon.deadline.hasExpired())
            loop.quit();
    });
    poll.start();
    loop.exec();

    const std::lock_guard lock(shared->mutex);
    if (shared->finished)
        return shared->result;
    // The thread may stay blocked in a call to the silent server; whatever
    // it gets done afterwards is undone (the job cancelled) and ignored.
    shared->abandon.abandoned = true;
    return {PrintOutcome::Failed, PrintServerSilent};
}

} // namespace mapovnik
