#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <utility>

namespace contentgen {

class Atlas;

// The application icon as SVG, 256 x 256 units: two quartet cards, the
// front one with a globe showing Europe and Czechia highlighted.
QByteArray iconSvg(const Atlas &atlas);

// The deck editor's icon: the application icon with a pencil across its
// lower right corner, so that the two stand apart in a menu.
QByteArray editorIconSvg(const QByteArray &iconSvg);

// The icon of a deck file (.kvarteto): a sheet of paper with a folded
// corner, the application icon on it.
QByteArray deckFileIconSvg(const QByteArray &iconSvg);

// Every icon of packaging/icons by its file name without extension, drawn
// from the application icon: the game's, the deck editor's and the deck
// file type's.
QList<std::pair<QString, QByteArray>> iconDrawings(const QByteArray &iconSvg);

// The icon drawn from its SVG at size x size pixels, transparent around.
QImage iconPicture(const QByteArray &svg, int size);

// The sizes of the PNG icons (hicolor theme folders NxN).
inline constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

} // namespace contentgen
