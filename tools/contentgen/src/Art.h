#pragma once

#include <QImage>
#include <QPointF>
#include <QString>

namespace contentgen {

class Atlas;

// The intro logo, 630 x 100: a small globe and the name of the program.
QImage logoPicture(const Atlas &atlas);
// The same look for a deck of its own: its name, as large as fits, and its
// subtitle, the globe turned to (lon, lat).
QImage logoPicture(const Atlas &atlas, const QString &name, const QString &subtitle, QPointF globeCentre);

// Round 65 x 65 buttons; kind is the file's base name ("bstart", "b50" ...).
QImage buttonPicture(const QString &kind);
inline const char *const ButtonKinds[] = {"bstart", "binfo", "bclose", "bhelp", "bnext", "b50", "bprint", "bdecks"};

// Score pips, 20 x 40: not earned / earned.
QImage pipPicture(bool earned);

// A globe centred on (lon, lat), size x size, on white.
QImage globePicture(const Atlas &atlas, double lon, double lat, int size);

} // namespace contentgen
