#pragma once

#include <QImage>
#include <QRect>
#include <QString>

namespace contentgen {

// A flag tile: the flag on a white 200 x 200 card, framed by a thin grey line
// unless the flag is no rectangle.
inline constexpr int TileSize = 200;

// Where the flag sits on its tile: 4:3 flags fill the width, square flags
// keep the same height.
QRect flagRect(bool square);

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

// The whole tile, RGB32.
QImage flagTile(const QImage &flag, bool square);

} // namespace contentgen
