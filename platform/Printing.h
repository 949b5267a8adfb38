#pragma once

#include <QRect>

class QImage;

namespace mapovnik {

// Where a picture goes on the printed page, in the printer's device pixels on
// the printable area: the whole printable width and the top three fifths of
// the printable height (height * 3 / 5, fraction dropped).
QRect upperThreeFifths(int printableWidth, int printableHeight);

// True when the system lists at least one printer and the first one has a name.
bool printerInstalled();

// Prints picture on one page of the system's default printer, stretched into
// upperThreeFifths() of the printable area (width and height scaled
// independently). The page is sent to the print server as a PDF job of the
// printer's page size and margins. Throws Error with a message for the player
// when there is no default printer, the page cannot be made, or the print
// server does not take the job (a queue rejecting jobs, a missing queue, no
// server); it never falls back to writing a file.
void printOnDefaultPrinter(const QImage &picture);

} // namespace mapovnik
