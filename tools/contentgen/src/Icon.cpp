/*
 * Draws the program's icons as SVG text and renders such text to pixels. iconSvg() projects the
 * atlas's countries onto a globe and pastes their outlines into a fixed drawing of two cards. The
 * other two icons are made by cutting up that finished text, so its title, the place of its
 * "<defs>" and its closing line are a contract between the functions. iconDrawings() therefore
 * needs the output of iconSvg() unaltered. iconPicture() is the separate last step, from one
 * icon's text to an image.
 */
#include "Icon.h"

#include "Atlas.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <stdexcept>

namespace contentgen {

namespace {

// Globe on the front card, in icon units.
constexpr double GlobeX = 136;
// Before the front card is turned, the globe reaches from y 52 to 176 and so stays clear of the
// red band that starts at 194.
constexpr double GlobeY = 114;
// The globe spans x 74 to 198 on a card from 61 to 211, which leaves 13 units on either side.
constexpr double GlobeRadius = 62;
// Land outlines lose points closer together than this (icon units): the
// icon stays small and no renderer draws detail finer than a pixel of 256.
constexpr double Detail = 0.8;

QString number(double v)
{
    // One decimal, no "-0".
    const double rounded = std::round(v * 10) / 10;
    // Rounding -0.04 gives a negative zero; it compares equal to 0 and is replaced, so the text
    // reads "0.0".
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 1);
}

// The SVG path data of a filled outline, its rings thinned to Detail.
QString pathData(const QPainterPath &path)
{
    QString d;
    for (const QPolygonF &ring : path.toSubpathPolygons()) {
        // Distance is measured from the last point kept, not from the previous point, so short
        // steps add up: of points 0.3 apart on a straight line every third one stays, 0.9 from the
        // last.
        QPolygonF kept;
        for (const QPointF &p : ring) {
            if (kept.isEmpty() || std::hypot(p.x() - kept.last().x(), p.y() - kept.last().y()) >= Detail)
                kept.append(p);
        }
        // Fewer than three points enclose no area. Tiny islands vanish here, and a country made
        // only of such rings yields an empty string, which iconSvg() skips.
        if (kept.size() < 3)
            continue;
        for (int i = 0; i < kept.size(); ++i)
            d += (i == 0 ? u'M' : u'L') + number(kept[i].x()) + u',' + number(kept[i].y());
        // Z closes the ring, so it does not matter whether thinning dropped the repeated end
        // point.
        d += u'Z';
    }
    return d;
}

} // namespace

QByteArray iconSvg(const Atlas &atlas)
{
    // The frame from -1 to 1 fills a view one pixel wide, so the transform below scales by the
    // globe's diameter first and then moves: the view's middle (0.5, 0.5) becomes 0.5 * 124 + 74 =
    // 136 and 0.5 * 124 + 52 = 114, the globe's centre.
    MapView view;
    view.projection = Projection(15, 45, true);
    view.size = QSize(1, 1);
    view.frame = QRectF(-1, -1, 2, 2);
    // Pixels of a 1 x 1 view, scaled and moved onto the globe.
    const QTransform toIcon = QTransform::fromTranslate(GlobeX - GlobeRadius, GlobeY - GlobeRadius)
                                  .scale(2 * GlobeRadius, 2 * GlobeRadius);

    // One path per country, so that a country inside another's hole
    // (Lesotho, San Marino) stays filled.
    QString land;
    // Kept apart from the other land because it gets its own colour and is painted later, over the
    // neighbours' strokes.
    QString highlight;
    for (const Country &c : atlas.countries()) {
        const QString d = pathData(toIcon.map(countryPath(c, view)));
        if (d.isEmpty())
            continue;
        (c.key == u"CZE" ? highlight : land) += QStringLiteral("<path d=\"") + d + QStringLiteral("\"/>\n");
    }
    // Catches an atlas without the key CZE as well as outlines that were thinned away entirely,
    // before an icon lacking them is written.
    if (land.isEmpty() || highlight.isEmpty())
        throw std::runtime_error("the icon's globe shows no land or no Czechia");

    // Paint order matters: sea, land, highlight, then the translucent shade over them all. The
    // strokes in the fill's colour cover the slits left where neighbours' shared borders were
    // thinned separately. %1 to %3 occur twice, and a single arg() call fills every place at once.
    QString svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
        "<title>Mapovník</title>\n"
        "<defs>\n"
        "<linearGradient id=\"back\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
        "<stop offset=\"0\" stop-color=\"#2a6fc9\"/><stop offset=\"1\" stop-color=\"#1f4f99\"/></linearGradient>\n"
        "<linearGradient id=\"front\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
        "<stop offset=\"0\" stop-color=\"#ffffff\"/><stop offset=\"1\" stop-color=\"#eef2f6\"/></linearGradient>\n"
        "<radialGradient id=\"sea\" cx=\"0.38\" cy=\"0.35\" r=\"0.7\">"
        "<stop offset=\"0\" stop-color=\"#bfe2f8\"/><stop offset=\"1\" stop-color=\"#5d9fd6\"/></radialGradient>\n"
        "<radialGradient id=\"shade\" cx=\"0.35\" cy=\"0.3\" r=\"0.75\">"
        "<stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"0.35\"/>"
        "<stop offset=\"0.6\" stop-color=\"#ffffff\" stop-opacity=\"0\"/>"
        "<stop offset=\"1\" stop-color=\"#001e50\" stop-opacity=\"0.3\"/></radialGradient>\n"
        "</defs>\n"
        // The card behind, turned to the left.
        "<rect x=\"40\" y=\"26\" width=\"150\" height=\"206\" rx=\"18\" fill=\"url(#back)\" stroke=\"#123a70\" "
        "stroke-width=\"4\" transform=\"rotate(-12 115 129)\"/>\n"
        // The front card, turned a little to the right.
        "<g transform=\"rotate(6 136 130)\">\n"
        "<rect x=\"61\" y=\"26\" width=\"150\" height=\"206\" rx=\"18\" fill=\"url(#front)\" stroke=\"#123a70\" "
        "stroke-width=\"4\"/>\n"
        "<rect x=\"77\" y=\"194\" width=\"118\" height=\"20\" rx=\"6\" fill=\"#c03a2b\"/>\n"
        "<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"url(#sea)\"/>\n"
        "<g fill=\"#7fb86a\" stroke=\"#7fb86a\" stroke-width=\"0.6\" fill-rule=\"evenodd\">\n%4</g>\n"
        "<g fill=\"#d71f26\" stroke=\"#d71f26\" stroke-width=\"0.6\" fill-rule=\"evenodd\">\n%5</g>\n"
        "<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"url(#shade)\" stroke=\"#123a70\" stroke-width=\"4\"/>\n"
        "</g>\n"
        "</svg>\n")
                          .arg(number(GlobeX), number(GlobeY), number(GlobeRadius), land, highlight);
    return svg.toUtf8();
}

QByteArray editorIconSvg(const QByteArray &iconSvg)
{
    const QByteArray end = "</svg>\n";
    // The pencil goes in just before the closing tag, so that it lies on top of the cards and
    // outside the front card's rotated group.
    if (!iconSvg.endsWith(end))
        throw std::runtime_error("the icon's SVG does not end as the generator writes it");
    // A yellow pencil lying at 45 degrees, its point towards the lower left,
    // drawn along the x axis and then turned into place.
    const QByteArray pencil =
        "<g transform=\"translate(206 206) rotate(135)\" stroke=\"#3b2a10\" stroke-width=\"4\" "
        "stroke-linejoin=\"round\">\n"
        "<rect x=\"-70\" y=\"-17\" width=\"26\" height=\"34\" rx=\"6\" fill=\"#e88aa0\"/>\n"
        "<rect x=\"-48\" y=\"-17\" width=\"14\" height=\"34\" fill=\"#b8bcc4\"/>\n"
        "<rect x=\"-34\" y=\"-17\" width=\"80\" height=\"34\" fill=\"#f6c343\"/>\n"
        "<path d=\"M46,-17L80,0L46,17Z\" fill=\"#f3dcb0\"/>\n"
        "<path d=\"M69,-6L80,0L69,6Z\" fill=\"#3b2a10\" stroke-width=\"2\"/>\n"
        "</g>\n";
    QByteArray svg = iconSvg.chopped(end.size());
    // This must match the title written by iconSvg() byte for byte; replace() reports nothing when
    // it finds no match.
    svg.replace("<title>Mapovník</title>", "<title>Mapovník – Editor kvartet</title>");
    return svg + pencil + end;
}

QByteArray deckFileIconSvg(const QByteArray &iconSvg)
{
    const QByteArray end = "</svg>\n";
    // Starting at "<defs>" leaves out the outer svg tag and the title, which this icon writes
    // itself, but keeps the gradients that the cards and the globe refer to by id.
    const qsizetype bodyStart = iconSvg.indexOf("<defs>");
    if (!iconSvg.endsWith(end) || bodyStart < 0)
        throw std::runtime_error("the icon's SVG does not end as the generator writes it");
    const QByteArray body = iconSvg.mid(bodyStart, iconSvg.size() - end.size() - bodyStart);
    // Scaled by 0.66, the 256 units of the application icon shrink to about 169 and the cards fit
    // on the sheet.
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"256\" height=\"256\" "
                      "viewBox=\"0 0 256 256\">\n"
                      "<title>Balíček kvartet pro Mapovník</title>\n"
                      // The sheet, its top right corner folded over.
                      "<path d=\"M44,12H172L220,60V244H44Z\" fill=\"#ffffff\" stroke=\"#5a6472\" stroke-width=\"6\" "
                      "stroke-linejoin=\"round\"/>\n"
                      "<path d=\"M172,12V60H220\" fill=\"#dde3ea\" stroke=\"#5a6472\" stroke-width=\"6\" "
                      "stroke-linejoin=\"round\"/>\n"
                      "<g transform=\"translate(58 64) scale(0.66)\">\n")
           + body + "</g>\n" + end;
}

QList<std::pair<QString, QByteArray>> iconDrawings(const QByteArray &iconSvg)
{
    // The application icon passes through unchanged; the other two calls throw if its text lacks
    // the parts they cut at.
    return {{QStringLiteral("mapovnik"), iconSvg},
            {QStringLiteral("mapovnik-editor"), editorIconSvg(iconSvg)},
            {QStringLiteral("application-x-mapovnik-deck"), deckFileIconSvg(iconSvg)}};
}

QImage iconPicture(const QByteArray &svg, int size)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        throw std::runtime_error("the icon's SVG does not render");
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything translucent is
    // blended onto it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(0, 0, size, size));
    p.end();
    // Painting is done in premultiplied pixels, which QPainter blends fastest; callers get
    // straight alpha.
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace contentgen
