// The print server on libcups: CUPS, or any IPP server it reaches.
#include "platform/PrintServer.h"

#include "base/Error.h"

#include <QLibrary>

#include <cups/cups.h>

#include <algorithm>
#include <type_traits>

namespace mapovnik {

namespace {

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

// libcups asks this whenever the server has kept silent for a while; 0 ends
// the wait.
int keepWaiting(http_t *, void *abandon)
{
    return static_cast<const PrintAbandon *>(abandon)->given() ? 0 : 1;
}

// A connection of its own to the print server, whose every wait ends when
// the print is given up.
class Connection
{
public:
    explicit Connection(const PrintAbandon &abandon)
    {
        const CupsFunctions &cups = cupsFunctions();
        const int left = int(std::clamp<qint64>(abandon.deadline.remainingTime(), 1, PrintDeadlineMs));
        m_http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1, left, nullptr);
        if (m_http)
            cups.setTimeout(m_http, 0.25, keepWaiting, const_cast<PrintAbandon *>(&abandon));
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

// Hands the document (PDF) to the print server as one job on the queue
// `printerName` and waits for the server's answer; a job it does not take
// throws Error with its reason. A job already made when the print is given
// up is cancelled.
void submitPrintJob(const QString &printerName, const QByteArray &document, const PrintAbandon &abandon)
{
    // The print server knows the queue; an instance ("queue/instance") only
    // names a set of saved options.
    const QByteArray queue = printerName.section(u'/', 0, 0).toLocal8Bit();
    const QByteArray title = PrintJobTitle.toUtf8();

    const CupsFunctions &cups = cupsFunctions();
    if (!cups.loaded())
        throw base::Error(failedOn(printerName, QStringLiteral("knihovnu tiskového systému (libcups) nelze načíst.")));
    if (abandon.given())
        throw base::Error(PrintServerSilent);
    const Connection connection(abandon);
    http_t *http = connection.http();
    if (!http)
        throw base::Error(abandon.given() ? PrintServerSilent : failedOn(printerName, QStringLiteral("tiskový systém není dostupný.")));
    const int job = cups.createJob(http, queue.constData(), title.constData(), 0, nullptr);
    if (job <= 0)
        throw base::Error(abandon.given() ? PrintServerSilent : failedOn(printerName, printServerReason()));

    bool sent = !abandon.given()
                && cups.startDocument(http, queue.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1)
                       == HTTP_STATUS_CONTINUE;
    if (sent) {
        sent = cups.writeRequestData(http, document.constData(), size_t(document.size())) == HTTP_STATUS_CONTINUE;
        // The server's answer to the document, read even after a failed write.
        sent = cups.finishDocument(http, queue.constData()) <= IPP_STATUS_OK_CONFLICTING && sent;
    }
    if (!sent || abandon.abandoned) {
        const QString reason = abandon.given() ? PrintServerSilent : failedOn(printerName, printServerReason());
        // The job is taken off the queue again: nothing comes out later
        // of a print reported as failed.
        const PrintAbandon fresh;
        const Connection again(fresh);
        cups.cancelJob2(again.http() ? again.http() : http, queue.constData(), job, 0);
        throw base::Error(reason);
    }
}

} // namespace

void submitPage(const PrintedPage &page, QPrinter &printer, const PrintAbandon &abandon)
{
    // Qt's own print job hands the page to CUPS without looking at the
    // answer, so a queue that turns jobs away would pass for a printed page.
    // The page is made here as a PDF and submitted as a job of our own.
    const QByteArray document = pageDocument(page, printer.pageLayout(), printer.resolution());
    if (document.isEmpty()) {
        throw base::Error(QStringLiteral("Tisk se nezdařil: stránku pro tiskárnu „") + printer.printerName()
                    + QStringLiteral("“ nelze připravit."));
    }
    submitPrintJob(printer.printerName(), document, abandon);
}

} // namespace mapovnik
