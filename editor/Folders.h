#pragma once

#include <QString>
#include <QStringList>

// Content folders as whole: the shipped one, a new deck from a template,
// and the game that plays them.
namespace mapovnik::editor {

// The content folder that came with the game.
QString shippedContentFolder();

// True when both paths name the same folder.
bool sameFolder(const QString &a, const QString &b);

// Copies the content folders (img, obj, snd, help) of from into to, which
// must be empty or not there yet. Throws Error; what was copied stays.
void copyContentFolder(const QString &from, const QString &to);

// The game the editor starts a deck in: the one installed (or built) beside
// the editor.
QString gameProgram();

} // namespace mapovnik::editor
