#pragma once

#include <QByteArray>
#include <QString>

namespace mapovnik {

// The user's private folder for the results page, ending in "/":
// $XDG_RUNTIME_DIR/mapovnik/ when that variable names a usable folder,
// otherwise <system temporary folder>/mapovnik-<uid>/. The folder is created
// with mode 0700 when missing. Throws Error when it is a symlink, not a
// folder, not owned by the user or open to others, or cannot be created.
QString TempFolder();

// The bytes of the results page (windows-1250, CR LF after every line).
// score is 0..40, pictureNumber 1..10, programFolder ends in "/".
QByteArray resultsPageBytes(const QString &name, int score, int pictureNumber,
                            const QString &programFolder);

// Writes the page to TempFolder() + "0.htm", replacing any earlier one
// (without following a link planted at that name). Throws Error on failure.
void WriteResultsPage(const QString &name, int score, int pictureNumber,
                      const QString &programFolder);

} // namespace mapovnik
