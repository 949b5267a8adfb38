#pragma once

#include <QString>
#include <QStringList>

// Content folders as whole: a new deck from a template, and a folder the
// game can be started in.
namespace mapovnik::editor {

// The content folder that came with the program (beside the editor).
QString shippedContentFolder();

// True when both paths name the same folder.
bool sameFolder(const QString &a, const QString &b);

// Copies the content folders (img, obj, snd, help) of from into to, which
// must be empty or not there yet. Throws Error; what was copied stays.
void copyContentFolder(const QString &from, const QString &to);

// Puts every fixed content file (buttons, pips, logo, teasers, result
// pictures, sounds, help pages) that folder lacks there from the template,
// and the game program (a hard link, or a copy where no link can be made)
// beside them, since the game reads its content from its own folder.
// Returns the path of the game program in folder. Throws Error.
QString makePlayable(const QString &folder, const QString &templateFolder, const QString &gameProgram);

// The fixed content files every content folder needs, relative to it.
QStringList fixedContentFiles();

} // namespace mapovnik::editor
