#pragma once

#include <QString>

// The fonts bundled with the program and the caption labels of the game
// screen measured in them.
namespace mapovnik::content {

// Registers the bundled font (Gelasio) and makes it and the installed
// Liberation Sans stand in for Georgia and Arial, so captions have the same
// width on every machine.
// Needs a QGuiApplication; does its work once.
void installBundledFonts();

// A caption label of the game screen: its face, its bold character height
// in pixels and the width in pixels its text must fit in.
struct CaptionLabel
{
    QString face;
    int pixelHeight;
    int width;
};

// The caption label of `candidate`: 0 the big picture's, 1..4 a candidate's.
CaptionLabel captionLabel(int candidate);

// The width in pixels of text in the caption label of `candidate`, measured
// in the bundled fonts as the game screen draws it. Needs a QGuiApplication.
int captionWidth(int candidate, const QString &text);

} // namespace mapovnik::content
