#pragma once

#include <QImage>
#include <QString>

namespace mapovnik::content {

// The intro's logo for a deck of its own (LogoSize, 630 x 100): the title
// large and the subtitle under it, in the game's fonts, each made smaller
// until it fits. Needs a QGuiApplication.
QImage deckLogo(const QString &title, const QString &subtitle);

// The logo as the bytes of the BMP file img/logo.bmp.
QByteArray deckLogoBytes(const QString &title, const QString &subtitle);

} // namespace mapovnik::content
