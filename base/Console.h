#pragma once

// The text of the command-line modes (the checker, the editor's --import and
// --pack), written so that a console shows its Czech letters whatever its
// code page, and read from a command line that may hold any letter.

#include <QString>
#include <QStringList>

namespace mapovnik::base {

// The program's arguments after its name. On Windows they are read from
// the wide command line: the narrow argv holds only what the system's
// ANSI code page can spell ("ř" is lost in a Western European one).
QStringList commandLineArguments(int argc, char **argv);

// A program with windows (the deck editor on Windows) started from a
// console writes to that console from now on; a redirected output stays
// where it was sent. Does nothing where programs share their console
// anyway.
void useParentConsole();

// Writes text and a new line to the standard output or error: to a
// console as characters (no code page involved), to a file or a pipe as
// UTF-8.
void printOut(const QString &line);
void printError(const QString &line);

} // namespace mapovnik::base
