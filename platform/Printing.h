#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QPicture>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;
class QPaintDevice;

namespace mapovnik {

// Where a picture goes on the printed page, in the printer's device pixels on
// the printable area: the whole printable width and the top three fifths of
// the printable height (height * 3 / 5, fraction dropped).
QRect upperThreeFifths(int printableWidth, int printableHeight);

// The largest rectangle of the area's aspect ratio inside
// upperThreeFifths(), centred in it.
QRectF fittedInUpperThreeFifths(QSizeF area, int printableWidth, int printableHeight);

// What gets printed: a drawing (a recording of what a window paints, in its
// layout units) of the given size from its top-left corner.
struct PrintedPage
{
    QPicture drawing;
    QSize size;
};

// The page as a PDF document: the layout's page size and margins, the
// drawing at the given resolution (text as text, pictures at their own
// resolution) in fittedInUpperThreeFifths() of the printable area. Empty
// when the document cannot be made.
QByteArray pageDocument(const PrintedPage &page, const QPageLayout &layout, int resolution);

// Paints the page with `painter`, open on `device`, into
// fittedInUpperThreeFifths() of the device's area.
void paintPage(QPainter &painter, const PrintedPage &page, const QPaintDevice &device);

// True when the system lists at least one printer and the first one has a name.
bool printerInstalled();

// Prints the page on one page of the system's default printer, drawn at the
// printer's resolution into fittedInUpperThreeFifths() of the printable area. The page is sent to the print server as a PDF job of the
// printer's page size and margins. Throws Error with a message for the player
// when there is no default printer, the page cannot be made, or the print
// server does not take the job (a queue rejecting jobs, a missing queue, no
// server, no answer from the server within PrintDeadlineMs); it never falls
// back to writing a file.
void printOnDefaultPrinter(const PrintedPage &page);

// The longest the print server may take to answer a print, in milliseconds,
// from the click to the last answer.
inline constexpr int PrintDeadlineMs = 8000;

enum class PrintOutcome { Printed, NoPrinter, Failed };

struct PrintResult
{
    PrintOutcome outcome = PrintOutcome::Printed;
    QString message; // for the player, when Failed
};

// Checks printerInstalled() and prints with printOnDefaultPrinter() on a
// thread of its own, while the calling thread's events go on (the window
// is drawn, sounds play), and returns once it is done, or once
// PrintDeadlineMs have passed: then the outcome is Failed with the message
// "Tisková služba neodpovídá.", and a job the server takes after that is
// cancelled again. While the thread of an attempt given up on still waits
// for the server, another call starts nothing and fails at once with
// PrintStillWaiting.
PrintResult printWithDeadline(const PrintedPage &page);

inline const QString PrintStillWaiting =
    QStringLiteral("Tisková služba stále neodpovídá na předchozí tisk. Zkuste to prosím později.");

} // namespace mapovnik
