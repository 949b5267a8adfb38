/*
 * Paints the program's small pictures with QPainter: a shaded globe, a logo strip, round buttons
 * and score pips. Every picture is an opaque RGB32 image that is filled before anything is drawn,
 * since a new QImage starts with undefined pixels. The short logoPicture hands fixed texts and a
 * globe centre to the long one, which takes its globe from globePicture, and that leaves the map
 * itself to drawMap. Nothing is kept between calls.
 */
#include "Art.h"

#include "Atlas.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <stdexcept>

namespace contentgen {

namespace {

QFont font(const QString &family, int pixelSize)
{
    // Sizes are set in pixels, not points, so that text keeps its place in these fixed-size images
    // whatever the resolution of the screen. Without hinting the glyph shapes scale evenly from
    // one size to the next.
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(true);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace

QImage globePicture(const Atlas &atlas, double lon, double lat, int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    MapView view;
    view.projection = Projection(lon, lat, true);
    view.size = QSize(size, size);
    // The visible hemisphere is the disc of radius sqrt(2); a pixel of margin.
    const double r = view.projection.hemisphereRadius() * size / (size - 3.0);
    // The frame is a little wider than the globe: its radius comes out at (size - 3) / 2 pixels,
    // so at size 88 it is 42.5 and 1.5 pixels stay free on each side for the rim. The size must be
    // greater than 3.
    view.frame = QRectF(-r, -r, 2 * r, 2 * r);
    MapStyle style;
    style.political = true;
    style.globe = true;
    style.graticuleStep = 15;
    drawMap(p, atlas, view, style);
    return image;
}

QImage logoPicture(const Atlas &atlas)
{
    // The centre is longitude first, then latitude: 15 east, 45 north.
    return logoPicture(atlas, QStringLiteral("Mapovník"), QStringLiteral("zeměpisné kvarteto – mapy a vlajky"), {15, 45});
}

QImage logoPicture(const Atlas &atlas, const QString &name, const QString &subtitle, QPointF globeCentre)
{
    QImage image(630, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.drawImage(QPoint(14, 6), globePicture(atlas, globeCentre.x(), globeCentre.y(), 88));

    // The name as large as fits beside the globe.
    int size = 54;
    // The width is measured again at each size. 496 pixels from the left edge at 118 end at 614,
    // short of the image's 630. At 20 pixels the loop stops even if the name is still too wide, so
    // a very long name runs on to the right.
    while (size > 20 && QFontMetrics(font(QStringLiteral("DejaVu Serif"), size)).horizontalAdvance(name) > 496)
        --size;
    QPainterPath title;
    title.addText(QPointF(118, 58), font(QStringLiteral("DejaVu Serif"), size), name);
    // The pale copy, two pixels down and right, is the shadow and has to be painted before the
    // title that covers most of it.
    p.fillPath(title.translated(2, 2), QColor(0xc8, 0xd8, 0xe8));
    QLinearGradient ink(0, 14, 0, 70);
    ink.setColorAt(0, QColor(0x1f, 0x5f, 0xa8));
    ink.setColorAt(1, QColor(0x12, 0x3a, 0x70));
    p.fillPath(title, ink);

    p.setFont(font(QStringLiteral("DejaVu Sans"), 18));
    p.setPen(QColor(0xc0, 0x3a, 0x2b));
    p.drawText(QRect(124, 72, 500, 26), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    return image;
}

QImage buttonPicture(const QString &kind)
{
    // The base colour also gives the highlight, the shade and the rim further down. A new kind
    // needs a branch here, one among the icons below and an entry in ButtonKinds; a kind without a
    // colour throws before any image is made.
    QColor base;
    if (kind == u"bstart")
        base = QColor(0x2e, 0x9e, 0x3e);
    else if (kind == u"binfo")
        base = QColor(0x2a, 0x6f, 0xc9);
    else if (kind == u"bclose")
        base = QColor(0xd0, 0x32, 0x2b);
    else if (kind == u"bhelp")
        base = QColor(0xef, 0x8c, 0x12);
    else if (kind == u"bnext")
        base = QColor(0x1d, 0x8f, 0x9c);
    else if (kind == u"b50")
        base = QColor(0x7b, 0x4a, 0xb8);
    else if (kind == u"bprint")
        base = QColor(0x55, 0x65, 0x78);
    else if (kind == u"bdecks")
        base = QColor(0xb5, 0x3a, 0x7e);
    else
        throw std::runtime_error("unknown button " + kind.toStdString());

    QImage image(65, 65, QImage::Format_RGB32);
    // The start button lies on the intro's orange square, the others on white.
    image.fill(kind == u"bstart" ? QColor(255, 153, 0) : QColor(Qt::white));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The middle of the 65 pixels. With radius 30 the face spans 2.5 to 62.5, and the shifted
    // shadow reaches 64 and 64.5, still inside the image.
    const QPointF c(32.5, 32.5);

    // Round button with a soft shadow and a glossy face.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(c + QPointF(1.5, 2), 30, 30);
    // The gradient's centre lies up and left of the button's, which puts the bright spot there and
    // lets the far lower right edge darken.
    QRadialGradient face(c - QPointF(9, 11), 42);
    face.setColorAt(0, base.lighter(150));
    face.setColorAt(0.55, base);
    face.setColorAt(1, base.darker(140));
    p.setBrush(face);
    p.setPen(QPen(base.darker(170), 1.5));
    p.drawEllipse(c, 30, 30);

    const QPen icon(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(icon);
    p.setBrush(Qt::white);
    // No final else is needed, because an unknown kind has already thrown above. Branches that
    // want another pen or brush set it themselves over the white ones.
    if (kind == u"bstart") {
        QPolygonF play({QPointF(25, 18), QPointF(47, 32.5), QPointF(25, 47)});
        // The thinner pen with round joins softens the corners of the filled triangle.
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(play);
    } else if (kind == u"binfo") {
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(32.5, 18.5), 4.2, 4.2);
        p.drawRoundedRect(QRectF(28.5, 26, 8, 22), 2, 2);
    } else if (kind == u"bclose") {
        p.drawLine(QPointF(22, 22), QPointF(43, 43));
        p.drawLine(QPointF(43, 22), QPointF(22, 43));
    } else if (kind == u"bhelp") {
        p.setPen(Qt::white);
        p.setFont(font(QStringLiteral("DejaVu Sans"), 40));
        p.drawText(QRectF(0, 0, 65, 65), Qt::AlignCenter, QStringLiteral("?"));
    } else if (kind == u"bnext") {
        p.drawLine(QPointF(18, 32.5), QPointF(44, 32.5));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(35, 19), QPointF(50, 32.5), QPointF(35, 46)}));
    } else if (kind == u"b50") {
        p.setPen(Qt::white);
        p.setFont(font(QStringLiteral("DejaVu Sans"), 17));
        p.drawText(QRectF(0, 0, 65, 65), Qt::AlignCenter, QStringLiteral("50:50"));
    } else if (kind == u"bprint") {
        // A printer: the paper coming in, the body, the printed sheet.
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(23, 15, 19, 10));
        p.drawRoundedRect(QRectF(15, 25, 35, 17), 3, 3);
        p.setBrush(base);
        p.drawRect(QRectF(22, 37, 21, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(22, 37, 21, 13));
        p.setPen(QPen(base, 1.5));
        p.drawLine(QPointF(25, 42), QPointF(40, 42));
        p.drawLine(QPointF(25, 46), QPointF(36, 46));
        p.setPen(Qt::NoPen);
        p.setBrush(base.lighter(130));
        p.drawEllipse(QPointF(45, 30), 1.8, 1.8);
    } else if (kind == u"bdecks") {
        // Three cards fanned out: other decks to choose from.
        p.setPen(QPen(base.darker(150), 1.5));
        // The upright card comes last so that it lies on top of the two tilted ones. All three
        // turn about the same point below them, (32.5, 49), like cards held in a hand.
        for (const double angle : {-20.0, 20.0, 0.0}) {
            p.save();
            p.translate(32.5, 49);
            p.rotate(angle);
            p.drawRoundedRect(QRectF(-9, -31, 18, 26), 2.5, 2.5);
            p.restore();
        }
    }
    return image;
}

QImage pipPicture(bool earned)
{
    QImage image(20, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(2.5, 2.5, 15, 35);
    if (earned) {
        QLinearGradient gold(0, 2, 0, 38);
        gold.setColorAt(0, QColor(0xff, 0xe0, 0x4d));
        gold.setColorAt(1, QColor(0xf0, 0x9a, 0x0c));
        p.setBrush(gold);
        p.setPen(QPen(QColor(0xb3, 0x6a, 0x00), 1.5));
        p.drawRoundedRect(body, 5, 5);
        // A five-pointed star in the middle.
        QPolygonF star;
        // Ten corners, 36 degrees apart, alternate between the outer radius 7.6 and the inner 3.2.
        // The first is at -90 degrees, which is straight up as y grows downwards: (10, 12.9).
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5;
            const double r = i % 2 ? 3.2 : 7.6;
            star.append(QPointF(10 + r * std::cos(a), 20.5 + r * std::sin(a)));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(star);
    } else {
        p.setBrush(QColor(0xee, 0xee, 0xee));
        p.setPen(QPen(QColor(0xb8, 0xb8, 0xb8), 1.5));
        p.drawRoundedRect(body, 5, 5);
    }
    return image;
}

} // namespace contentgen
