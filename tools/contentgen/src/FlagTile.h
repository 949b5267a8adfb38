#pragma once

#include "Inputs.h"

#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>

namespace contentgen {

// A flag tile: the flag on a white 200 x 200 card, framed by a thin grey line
// unless the flag is no rectangle.
inline constexpr int TileSize = 200;

// The proportions of a flag as its SVG draws it (the size of its view box,
// or of the picture when it has none). Throws std::runtime_error when the SVG
// cannot be read.
QSizeF flagProportions(const QString &svgPath);

// Where a flag sits on its tile: as large as fits into 184 x 138 pixels,
// centred. A flag of 4:3 or wider fills the width, a narrower one the height.
QRect flagRect(QSizeF proportions);

// A flag's drawing and the flag's own proportions.
struct FlagSource
{
    QString svgPath;
    // The flag's proportions (width by height), as its law sets them.
    QSizeF proportions;
    // The proportions of the drawing: the flag's own, or narrower for a
    // drawing of the flag's middle whose field or stripes run on unchanged
    // to both sides (see renderFlag()).
    QSizeF drawn;
};

// The flag of the country (lower-case ISO alpha-2, "xk" Kosovo): the drawing
// of region-flags, in the flag's own proportions, but for the few flags
// changed since region-flags was drawn, which come from flag-icons. Throws
// std::runtime_error when the SVG cannot be read.
FlagSource flagSource(const Inputs &inputs, const QString &alpha2);

// Flags that Qt's SVG renderer draws wrong; they are rendered with
// rsvg-convert.
bool needsRsvg(const QString &alpha2);

// Renders the flag at exactly size, which has the flag's proportions. A
// narrower drawing is centred and its left and right edge columns continued
// to the sides. Throws std::runtime_error when the SVG cannot be read or
// rendered.
QImage renderFlag(const FlagSource &flag, QSize size, bool useRsvg);

// Renders with rsvg-convert (librsvg); used for the flags Qt draws wrong and
// by the test that compares every tile with an independent rendering.
QImage renderWithRsvg(const QString &svgPath, QSize size);

// The part of a rendered flag that is painted (not transparent).
QRect paintedRect(const QImage &flag);

// The whole tile, RGB32: the flag on white, centred.
QImage flagTile(const QImage &flag);

} // namespace contentgen
