// Printing on Windows: the page is painted straight onto the default
// printer through the spooler (GDI), so text stays text; the spooler's
// answer is whether the job could be made and finished.
#include "platform/PrintServer.h"

#include "base/Error.h"

#include <QPainter>

namespace mapovnik {

void submitPage(const PrintedPage &page, QPrinter &printer, const PrintAbandon &abandon)
{
    const QString name = printer.printerName();
    if (abandon.given())
        throw base::Error(PrintServerSilent);
    printer.setDocName(PrintJobTitle);
    printer.setCreator(PrintJobTitle);
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw base::Error(QStringLiteral("Tisk se nezdařil: tiskárna „") + name
                    + QStringLiteral("“ úlohu nepřijala."));
    }
    paintPage(painter, page, printer);
    if (!painter.end()) {
        throw base::Error(QStringLiteral("Tisk se nezdařil: tiskárna „") + name
                    + QStringLiteral("“ úlohu nedokončila."));
    }
}

} // namespace mapovnik
