#pragma once

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QSize>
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

// A card of words: its caption drawn in its picture's place, in the
// screen's face (Georgia, bold), as large as it fits, wrapped at spaces and
// centred. The largest size is a fifth of the picture's height (60 px on
// the big picture, 40 px on a candidate), the smallest TextCardSmallest.
inline constexpr int TextCardSmallest = 18;

// Where the text of a card of a picture of `picture` size may lie: the
// picture less a margin on every side.
QRect textCardArea(QSize picture);
// The screen's bold face at a character height in pixels, as the labels and
// the cards of words draw it.
QFont gameFont(const QString &face, int pixelHeight);

struct TextCardLayout
{
    int pixelHeight = TextCardSmallest;
    // False when the text does not fit even at the smallest size with its
    // words whole: it is then drawn at the smallest size, broken inside its
    // words where it must, and cut off at the area's edges.
    bool fits = false;
};
TextCardLayout textCardLayout(QSize picture, const QString &text);
// How a card's text is drawn into textCardArea() (QPainter::drawText flags).
int textCardFlags(const TextCardLayout &layout);
// Draws a card of words of `picture` size at the painter's origin, laid
// out as `layout` says, in black.
void drawTextCard(QPainter &painter, QSize picture, const QString &text, const TextCardLayout &layout);

} // namespace mapovnik::content
