#include "platform/Printing.h"

#include "content/Error.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace mapovnik {

namespace {

// The name of the job in the print queue and the title of its document; the
// program's caption, plain ASCII, since PDF printers make file names of it.
const QString JobTitle = QStringLiteral("Mapovnik");

QString failedOn(const QString &printer, const QString &reason)
{
    return QStringLiteral("Tisk na tiskárně „") + printer + QStringLiteral("“ se nezdařil: ") + reason;
}

// Why the print server turned the last request down, for the player: the
// usual cases in Czech, the rest in the server's own words.
QString printServerReason()
{
    switch (cupsLastError()) {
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
    const QString text = QString::fromUtf8(cupsLastErrorString()).trimmed();
    if (cupsLastError() <= IPP_STATUS_OK_CONFLICTING || text.isEmpty())
        return QStringLiteral("spojení s tiskovým systémem se přerušilo.");
    return QStringLiteral("tiskový systém hlásí „") + text + QStringLiteral("“.");
}

// The page as a PDF document in memory: the printer's page size and margins,
// the picture stretched into the top three fifths of the printable area.
QByteArray pageDocument(const QImage &picture, const QPrinter &printer)
{
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(JobTitle);
    writer.setTitle(JobTitle);
    writer.setResolution(printer.resolution());
    QPainter painter;
    if (!writer.setPageLayout(printer.pageLayout()) || !painter.begin(&writer)) {
        throw Error(QStringLiteral("Tisk se nezdařil: stránku pro tiskárnu „") + printer.printerName()
                    + QStringLiteral("“ nelze připravit."));
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(upperThreeFifths(writer.width(), writer.height()), picture);
    if (!painter.end()) {
        throw Error(QStringLiteral("Tisk se nezdařil: stránku pro tiskárnu „") + printer.printerName()
                    + QStringLiteral("“ nelze připravit."));
    }
    return document;
}

// Hands the document to the print server as one job on the queue and waits
// for the server's answer; a job it does not take throws Error with its reason.
void submit(const QString &printerName, const QByteArray &document)
{
    // The print server knows the queue; an instance ("queue/instance") only
    // names a set of saved options.
    const QByteArray queue = printerName.section(u'/', 0, 0).toLocal8Bit();
    const QByteArray title = JobTitle.toUtf8();

    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), title.constData(), 0, nullptr);
    if (job <= 0)
        throw Error(failedOn(printerName, printServerReason()));

    bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, title.constData(),
                                  CUPS_FORMAT_PDF, 1)
                == HTTP_STATUS_CONTINUE;
    if (sent) {
        sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, document.constData(), size_t(document.size()))
               == HTTP_STATUS_CONTINUE;
        // The server's answer to the document, read even after a failed write.
        sent = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) <= IPP_STATUS_OK_CONFLICTING && sent;
    }
    if (!sent) {
        const QString reason = printServerReason();
        // The empty job is taken off the queue again.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        throw Error(failedOn(printerName, reason));
    }
}

} // namespace

QRect upperThreeFifths(int printableWidth, int printableHeight)
{
    return QRect(0, 0, printableWidth, printableHeight * 3 / 5);
}

bool printerInstalled()
{
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    return !printers.isEmpty() && !printers.first().printerName().isEmpty();
}

void printOnDefaultPrinter(const QImage &picture)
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
    submit(target.printerName(), pageDocument(picture, printer));
}

} // namespace mapovnik
