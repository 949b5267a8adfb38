#pragma once

#include "platform/Printing.h"

#include <QByteArray>
#include <QPrinter>
#include <QDeadlineTimer>
#include <QString>

#include <atomic>

// The print system's side of printing, one implementation per print system
// the program is built for (PrintingCups.cpp: libcups; PrintingWindows.cpp:
// the Windows spooler).
namespace mapovnik {

// The name of the job in the print queue and the title of its document; the
// program's caption, plain ASCII, since PDF printers make file names of it.
inline const QString PrintJobTitle = QStringLiteral("Mapovnik");

// What the player is told when the print server has not answered in time.
inline const QString PrintServerSilent = QStringLiteral("Tisková služba neodpovídá.");

// When a print started on its thread is given up: the window's thread waited
// past its deadline, or the print server keeps silent past this deadline.
struct PrintAbandon
{
    std::atomic<bool> abandoned{false};
    QDeadlineTimer deadline{PrintDeadlineMs};

    bool given() const { return abandoned || deadline.hasExpired(); }
};

// Prints the page as one job on `printer`, the system's default printer
// open in its native format, and waits for the print system's answer; a job
// it does not take throws Error with its reason.
void submitPage(const PrintedPage &page, QPrinter &printer, const PrintAbandon &abandon);

} // namespace mapovnik
