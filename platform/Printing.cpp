#include "platform/Printing.h"

#include "content/Error.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLibrary>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <cups/cups.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace mapovnik {

namespace {

// The name of the job in the print queue and the title of its document; the
// program's caption, plain ASCII, since PDF printers make file names of it.
const QString JobTitle = QStringLiteral("Mapovnik");

QString failedOn(const QString &printer, const QString &reason)
{
    return QStringLiteral("Tisk na tiskárně „") + printer + QStringLiteral("“ se nezdařil: ") + reason;
}

// The functions of libcups the program uses. The library is loaded on the
// first print: linked into the program, it would be loaded (with GnuTLS and
// the rest of what it needs, some 2.5 MB in memory) at every start, though
// most games end without printing.
struct CupsFunctions
{
    decltype(&::cupsLastError) lastError = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
    decltype(&::cupsCreateJob) createJob = nullptr;
    decltype(&::cupsStartDocument) startDocument = nullptr;
    decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&::cupsFinishDocument) finishDocument = nullptr;
    decltype(&::cupsCancelJob2) cancelJob2 = nullptr;
    decltype(&::cupsServer) server = nullptr;
    decltype(&::ippPort) port = nullptr;
    decltype(&::cupsEncryption) encryption = nullptr;
    decltype(&::httpConnect2) connect = nullptr;
    decltype(&::httpSetTimeout) setTimeout = nullptr;
    decltype(&::httpClose) close = nullptr;

    bool loaded() const
    {
        return lastError && lastErrorString && createJob && startDocument && writeRequestData
               && finishDocument && cancelJob2 && server && port && encryption && connect && setTimeout && close;
    }
};

// libcups's functions, all of them or none (the library cannot be loaded).
const CupsFunctions &cupsFunctions()
{
    static const CupsFunctions functions = [] {
        // Stays loaded: the QLibrary object going away does not unload it.
        QLibrary library(QStringLiteral("cups"), 2);
        CupsFunctions f;
        if (!library.load())
            return f;
        const auto resolve = [&library](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        };
        resolve(f.lastError, "cupsLastError");
        resolve(f.lastErrorString, "cupsLastErrorString");
        resolve(f.createJob, "cupsCreateJob");
        resolve(f.startDocument, "cupsStartDocument");
        resolve(f.writeRequestData, "cupsWriteRequestData");
        resolve(f.finishDocument, "cupsFinishDocument");
        resolve(f.cancelJob2, "cupsCancelJob2");
        resolve(f.server, "cupsServer");
        resolve(f.port, "ippPort");
        resolve(f.encryption, "cupsEncryption");
        resolve(f.connect, "httpConnect2");
        resolve(f.setTimeout, "httpSetTimeout");
        resolve(f.close, "httpClose");
        return f.loaded() ? f : CupsFunctions{};
    }();
    return functions;
}

// Why the print server turned the last request down, for the player: the
// usual cases in Czech, the rest in the server's own words.
QString printServerReason()
{
    const CupsFunctions &cups = cupsFunctions();
    switch (cups.lastError()) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("tiskárna nepřijímá úlohy.");
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("tiskový systém tiskárnu nezná.");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return QStringLiteral("tiskový systém není dostupný.");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return QStringLiteral("k tisku na ní nemáte oprávnění.");
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
        return QStringLiteral("tiskárna nepřijímá stránky ve formátu PDF.");
    case IPP_STATUS_ERROR_BUSY:
    case IPP_STATUS_ERROR_TEMPORARY:
        return QStringLiteral("tiskárna je zaneprázdněná, zkuste to za chvíli znovu.");
    default:
        break;
    }
    const QString text = QString::fromUtf8(cups.lastErrorString()).trimmed();
    if (cups.lastError() <= IPP_STATUS_OK_CONFLICTING || text.isEmpty())
        return QStringLiteral("spojení s tiskovým systémem se přerušilo.");
    return QStringLiteral("tiskový systém hlásí „") + text + QStringLiteral("“.");
}

// The page for the printer, or Error naming it.
QByteArray pageDocument(const PrintedPage &page, const QPrinter &printer)
{
    const QByteArray document = pageDocument(page, printer.pageLayout(), printer.resolution());
    if (document.isEmpty()) {
        throw Error(QStringLiteral("Tisk se nezdařil: stránku pro tiskárnu „") + printer.printerName()
                    + QStringLiteral("“ nelze připravit."));
    }
    return document;
}

// When a print started on its thread is given up: the window's thread waited
// past its deadline, or the print server keeps silent past this deadline.
struct Abandon
{
    std::atomic<bool> abandoned{false};
    QDeadlineTimer deadline{PrintDeadlineMs};

    bool given() const { return abandoned || deadline.hasExpired(); }
};

// libcups asks this whenever the server has kept silent for a while; 0 ends
// the wait.
int keepWaiting(http_t *, void *abandon)
{
    return static_cast<const Abandon *>(abandon)->given() ? 0 : 1;
}

// A connection of its own to the print server, whose every wait ends when
// the print is given up.
class Connection
{
public:
    explicit Connection(const Abandon &abandon)
    {
        const CupsFunctions &cups = cupsFunctions();
        const int left = int(std::clamp<qint64>(abandon.deadline.remainingTime(), 1, PrintDeadlineMs));
        m_http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1, left, nullptr);
        if (m_http)
            cups.setTimeout(m_http, 0.25, keepWaiting, const_cast<Abandon *>(&abandon));
    }
    ~Connection()
    {
        if (m_http)
            cupsFunctions().close(m_http);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    http_t *http() const { return m_http; }

private:
    http_t *m_http = nullptr;
};

const QString NoAnswer = QStringLiteral("Tisková služba neodpovídá.");

// Hands the document to the print server as one job on the queue and waits
// for the server's answer; a job it does not take throws Error with its
// reason. A job already made when the print is given up is cancelled.
void submit(const QString &printerName, const QByteArray &document, const Abandon &abandon)
{
    // The print server knows the queue; an instance ("queue/instance") only
    // names a set of saved options.
    const QByteArray queue = printerName.section(u'/', 0, 0).toLocal8Bit();
    const QByteArray title = JobTitle.toUtf8();

    const CupsFunctions &cups = cupsFunctions();
    if (!cups.loaded())
        throw Error(failedOn(printerName, QStringLiteral("knihovnu tiskového systému (libcups) nelze načíst.")));
    if (abandon.given())
        throw Error(NoAnswer);
    const Connection connection(abandon);
    http_t *http = connection.http();
    if (!http)
        throw Error(abandon.given() ? NoAnswer : failedOn(printerName, QStringLiteral("tiskový systém není dostupný.")));
    const int job = cups.createJob(http, queue.constData(), title.constData(), 0, nullptr);
    if (job <= 0)
        throw Error(abandon.given() ? NoAnswer : failedOn(printerName, printServerReason()));

    bool sent = !abandon.given()
                && cups.startDocument(http, queue.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1)
                       == HTTP_STATUS_CONTINUE;
    if (sent) {
        sent = cups.writeRequestData(http, document.constData(), size_t(document.size())) == HTTP_STATUS_CONTINUE;
        // The server's answer to the document, read even after a failed write.
        sent = cups.finishDocument(http, queue.constData()) <= IPP_STATUS_OK_CONFLICTING && sent;
    }
    if (!sent || abandon.abandoned) {
        const QString reason = abandon.given() ? NoAnswer : failedOn(printerName, printServerReason());
        // The job is taken off the queue again: nothing comes out later
        // of a print reported as failed.
        const Abandon fresh;
        const Connection again(fresh);
        cups.cancelJob2(again.http() ? again.http() : http, queue.constData(), job, 0);
        throw Error(reason);
    }
}

void printOn(const PrintedPage &page, const Abandon &abandon)
{
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull() || target.printerName().isEmpty())
        throw Error(QStringLiteral("Tisk se nezdařil: v systému není nastavena výchozí tiskárna."));

    // The printer's own settings give the page size, margins and resolution.
    QPrinter printer(target, QPrinter::HighResolution);
    // Without a usable print queue QPrinter quietly turns into a PDF writer;
    // the page must go to the printer or fail visibly.
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat
        || printer.printerName() != target.printerName()) {
        throw Error(QStringLiteral("Tisk se nezdařil: tiskárnu „") + target.printerName()
                    + QStringLiteral("“ nelze použít."));
    }

    // Qt's own print job hands the page to CUPS without looking at the answer,
    // so a queue that turns jobs away would pass for a printed page. The page
    // is made here and the job submitted through libcups, whose answer counts.
    submit(target.printerName(), pageDocument(page, printer), abandon);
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
    writer.setCreator(JobTitle);
    writer.setTitle(JobTitle);
    writer.setResolution(resolution);
    QPainter painter;
    bool made = writer.setPageLayout(layout) && painter.begin(&writer);
    if (made) {
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing
                               | QPainter::TextAntialiasing);
        const QRectF target = fittedInUpperThreeFifths(page.size, writer.width(), writer.height());
        painter.translate(target.topLeft());
        painter.scale(target.width() / page.size.width(), target.height() / page.size.height());
        painter.setClipRect(QRect(QPoint(0, 0), page.size));
        // A recording plays back scaled by the device's resolution over its
        // own; that is taken out here, so the area fills the target.
        painter.scale(qreal(page.drawing.logicalDpiX()) / writer.logicalDpiX(),
                      qreal(page.drawing.logicalDpiY()) / writer.logicalDpiY());
        painter.drawPicture(0, 0, page.drawing);
        made = painter.end();
    }
    if (!made)
        return {};
    return document;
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
    printOn(page, Abandon{});
}

PrintResult printWithDeadline(const PrintedPage &page)
{
    // What the print thread and the window's thread share; whichever ends
    // last frees it.
    struct Shared
    {
        Abandon abandon;
        std::mutex mutex;
        bool finished = false;
        PrintResult result;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, page] {
        PrintResult result;
        try {
            if (!printerInstalled())
                result.outcome = PrintOutcome::NoPrinter;
            else
                printOn(page, shared->abandon);
        } catch (const Error &error) {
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
    return {PrintOutcome::Failed, NoAnswer};
}

} // namespace mapovnik
