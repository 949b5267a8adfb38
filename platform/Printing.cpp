#include "platform/Printing.h"

#include "content/Error.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace mapovnik {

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

    QPrinter printer(target, QPrinter::HighResolution);
    // Without a usable print queue QPrinter quietly turns into a PDF writer;
    // the page must go to the printer or fail visibly.
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat
        || printer.printerName() != target.printerName()) {
        throw Error(QStringLiteral("Tisk se nezdařil: tiskárnu „") + target.printerName()
                    + QStringLiteral("“ nelze použít."));
    }

    QPainter painter;
    if (!painter.begin(&printer)) {
        throw Error(QStringLiteral("Tisk se nezdařil: tiskárnu „") + target.printerName()
                    + QStringLiteral("“ nelze otevřít."));
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(upperThreeFifths(printer.width(), printer.height()), picture);
    if (!painter.end()) {
        throw Error(QStringLiteral("Tisk na tiskárně „") + target.printerName()
                    + QStringLiteral("“ se nezdařil."));
    }
}

} // namespace mapovnik
