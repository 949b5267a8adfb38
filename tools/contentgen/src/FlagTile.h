#pragma once

#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>

namespace contentgen {

// A flag tile: the flag on a white 200 x 200 card, framed by a thin grey line
// unless the flag is no rectangle.
inline constexpr int TileSize = 200;

// The proportions of a flag as its SVG draws it (the size of its view box).
// Throws std::runtime_error when the SVG cannot be read.
QSizeF flagProportions(const QString &svgPath);

// Where a flag of those proportions sits on its tile: as large as fits into
// 184 x 138 pixels, centred. A 4:3 flag fills the width, a square flag has
// the same height.
QRect flagRect(QSizeF proportions);

// The source SVG of a flag in flag-icons.
QString flagSvgPath(const QString &nodeModules, const QString &alpha2, bool square);

// Flags whose stars Qt's SVG renderer draws wrong (it has no <marker>); they
// are rendered with rsvg-convert.
bool needsRsvg(const QString &alpha2);

// Renders the flag at exactly rect's size. Throws std::runtime_error when
// the SVG cannot be read or rendered.
QImage renderFlag(const QString &svgPath, QSize size, bool useRsvg);

// Renders with rsvg-convert (librsvg); used for the flags Qt draws wrong and
// by the test that compares every tile with an independent rendering.
QImage renderWithRsvg(const QString &svgPath, QSize size);

// The part of a rendered flag that is painted (not transparent).
QRect paintedRect(const QImage &flag);

// The whole tile, RGB32: the flag on white, centred.
QImage flagTile(const QImage &flag);

} // namespace contentgen
