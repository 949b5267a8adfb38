#pragma once

#include "content/Rules.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace mapovnik {

// The user's private folder for the results page, ending in "/":
// $XDG_RUNTIME_DIR/mapovnik/ when that variable names a usable folder,
// otherwise <system temporary folder>/mapovnik-<uid>/. The folder is created
// with mode 0700 when missing. When it cannot be used (a symlink, not a
// folder, not owned by the user, open to others, not creatable) the
// program's own fresh folder of this run is used instead (fallbackFolder()).
// Throws Error, naming the folder refused, when neither can be had.
// On Windows it is %LOCALAPPDATA%/Mapovnik/, which the system keeps to the
// user alone.
QString TempFolder();

// A fresh private folder <system temporary folder>/mapovnik-XXXXXX/ (open
// to the user alone), made once for the program's run and removed with its
// page when the program ends: another game of the same run finds it again,
// so no folder is left behind per game. Made anew only once the system
// temporary folder is another. Empty when none can be made.
QString fallbackFolder();

// The longest name, in characters (not UTF-16 units: an emoji is one).
inline constexpr int MaxNameLength = 30;

// The name as the page may show it: control characters (line breaks, NUL,
// ...) and the invisible bidirectional controls that reorder what follows
// them (U+202E shows "evil" as "live") are dropped, a lone half of a
// surrogate pair too, and the rest is cut to MaxNameLength characters
// without splitting a pair.
QString cleanPlayerName(const QString &name);

// The bytes of the results page (windows-1250, CR LF after every line).
// score is 0..bestScore, the best score of the game played; pictureNumber
// 1..10; contentFolder, ending in "/", is the content folder that holds the
// result picture img/hNN.jpg. A deck with a title of its own (deckTitle not
// empty) is named under the program's name, with the day it was played; the
// page of the game's own deck has no such line.
QByteArray resultsPageBytes(const QString &name, int score, int pictureNumber,
                            const QString &contentFolder,
                            int bestScore = rules::bestScore(rules::DefaultQuartets), const QString &deckTitle = {},
                            const QDate &day = {});

// Writes page bytes to TempFolder() + "0.htm", replacing any earlier one
// (without following a link planted at that name), and returns the path.
// When the page cannot be written there (a folder that cannot be written, a
// full disk), it goes to fallbackFolder() instead. A pupil's name does not
// outlive the program: the page written last is removed when the program
// ends, and its folder with it once empty. Throws Error, with the reason of
// the first folder, when the page cannot be written anywhere.
QString writeResultsPageBytes(const QByteArray &bytes);

} // namespace mapovnik
