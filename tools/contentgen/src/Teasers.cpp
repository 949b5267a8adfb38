/*
 * Reads the teaser list and draws two kinds of 400 x 300 pictures: teasers, which show a lon/lat
 * box or a globe, and maps of single countries. loadTeaserPlan() turns text lines into plans, and
 * teaserPicture() paints a plan through the view that teaserView() computes. countryMap() paints
 * one country and then lays its insets over the map. teaserPixel() and countryMapPixel() build the
 * same views again to tell where a point falls, so a picture and its pixel function must change
 * together. Problems in the input end in a std::runtime_error.
 */
#include "Teasers.h"

#include "Art.h"
#include "Atlas.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <stdexcept>

namespace contentgen {

namespace {

// Marked noreturn so that callers need no code after it: loadTeaserPlan() relies on this for an
// unknown kind, where the plan would otherwise go on half filled.
[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw std::runtime_error(QString(where + QStringLiteral(": ") + what).toStdString());
}

// Parses a field of numbers separated by spaces. A part that is no number is reported before a
// wrong count, so "5 x" with a count of 2 complains about x.
QList<double> numbers(const QString &text, int count, const QString &where)
{
    QList<double> out;
    for (const QString &part : text.split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        out.append(part.toDouble(&ok));
        if (!ok)
            fail(where, QStringLiteral("not a number: ") + part);
    }
    if (out.size() != count)
        fail(where, QStringLiteral("expected %1 numbers").arg(count));
    return out;
}

// Paints the label in a rounded box 8 px from the left and bottom edges; an empty label leaves the
// picture as it is. In a picture 300 px high the box runs from y = 262 to 292.
void drawLabel(QPainter &p, const QString &label, QSize size)
{
    if (label.isEmpty())
        return;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(17);
    font.setBold(true);
    const QFontMetrics fm(font);
    // The 20 px are padding, 10 on each side of the centred text.
    const int w = fm.horizontalAdvance(label) + 20;
    // Keeps 8 px free on both sides: at a width of 400 the box may take up to 384 px, which leaves
    // 364 for the text. A longer label stops the run instead of being cut.
    if (w > size.width() - 16)
        throw std::runtime_error(QStringLiteral("teaser label \"%1\" is wider than the picture").arg(label).toStdString());
    const QRectF box(8, size.height() - 8 - 30, w, 30);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x50, 0x60, 120), 1));
    p.setBrush(QColor(255, 255, 255, 225));
    p.drawRoundedRect(box, 8, 8);
    p.setFont(font);
    p.setPen(QColor(0x1a, 0x2a, 0x44));
    p.drawText(box, Qt::AlignCenter, label);
}

// The globe is a square of 280 px centred in this size, so its origin comes out at (60, 10).
constexpr QSize TeaserSize(400, 300);
constexpr int GlobeDiameter = 280;
// Where the globe sits in the night sky of its teaser.
constexpr QPoint globeOrigin((TeaserSize.width() - GlobeDiameter) / 2, (TeaserSize.height() - GlobeDiameter) / 2);

} // namespace

// The list is a function-local static, so the pointers findStatePart() hands out stay valid after
// the call. Polygon points are longitude first, then latitude.
const QList<StatePart> &stateParts()
{
    static const QList<StatePart> parts = {
        // West Germany within its borders of 1957 (the Saarland included):
        // the land west of the border between the two German states, which
        // ran from the Bay of Lübeck up the Elbe to Schnackenburg, along
        // the Harz, the Werra and the Rhön to the border of Czechoslovakia
        // near Hof. The polygon's other edges lie outside Germany.
        {QStringLiteral("DEU-1957"), QStringLiteral("DEU"),
         QPolygonF({{11.60, 56.00}, {11.60, 54.35}, {11.10, 54.15}, {10.90, 53.96}, {10.83, 53.85}, {10.82, 53.72},
                    {10.95, 53.58}, {10.65, 53.38}, {10.75, 53.35}, {10.95, 53.25}, {11.25, 53.12}, {11.57, 53.04},
                    {11.45, 52.95}, {11.25, 52.93}, {11.10, 52.90}, {11.00, 52.85}, {10.97, 52.75}, {10.95, 52.62},
                    {10.93, 52.45}, {11.05, 52.25}, {10.95, 52.05}, {10.66, 52.00}, {10.60, 51.90}, {10.63, 51.75},
                    {10.65, 51.60}, {10.45, 51.55}, {10.28, 51.50}, {10.05, 51.40}, {10.00, 51.30}, {10.15, 51.15},
                    {10.22, 51.00}, {9.97, 50.85}, {9.92, 50.72}, {10.07, 50.62}, {10.20, 50.50}, {10.40, 50.40},
                    {10.60, 50.33}, {10.80, 50.38}, {11.00, 50.36}, {11.15, 50.34}, {11.30, 50.45}, {11.40, 50.51},
                    {11.60, 50.42}, {11.88, 50.42}, {12.10, 50.32}, {12.30, 50.05}, {14.50, 47.00}, {5.00, 47.00},
                    {5.00, 56.00}})},
    };
    return parts;
}

// Returns null when the key is not in the list; teaserPicture() then takes the code for that of a
// whole country.
const StatePart *findStatePart(const QString &key)
{
    for (const StatePart &part : stateParts())
        if (part.key == key)
            return &part;
    return nullptr;
}

// Blank lines and lines starting with # are skipped but still counted, so the number in an error
// and in sourceLine is the one an editor shows. A file without entries gives an empty list.
QList<TeaserPlan> loadTeaserPlan(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("cannot be opened"));
    QList<TeaserPlan> plans;
    int number = 0;
    for (const QString &raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
        ++number;
        // Trimming also drops the carriage return of a file with CRLF line ends.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString where = path + u':' + QString::number(number);
        const QStringList fields = line.split(u'|');
        // The three bars are required even when the label or the countries are left empty, as in
        // "globe | 15 48 | |".
        if (fields.size() != 4)
            fail(where, QStringLiteral("expected: kind | numbers | label | highlighted countries"));
        TeaserPlan plan;
        plan.sourceLine = number;
        const QString kind = fields[0].trimmed();
        if (kind == u"box") {
            const QList<double> v = numbers(fields[1], 4, where);
            plan.kind = TeaserPlan::Kind::Box;
            // The line gives two corners, west south and east north, which QRectF stores as origin
            // and size: "-10 35 30 60" becomes x -10, y 35, width 40, height 25.
            plan.box = QRectF(QPointF(v[0], v[1]), QPointF(v[2], v[3]));
        } else if (kind == u"globe") {
            const QList<double> v = numbers(fields[1], 2, where);
            plan.kind = TeaserPlan::Kind::Globe;
            plan.centre = QPointF(v[0], v[1]);
        } else {
            fail(where, QStringLiteral("kind is box or globe"));
        }
        plan.label = fields[2].trimmed();
        for (const QString &code : fields[3].split(u' ', Qt::SkipEmptyParts))
            plan.highlighted.insert(code);
        plans.append(plan);
    }
    return plans;
}

// The one place that decides how a plan is framed; a box view covers the whole picture, a globe
// view only its own 280 px square.
MapView teaserView(const TeaserPlan &plan)
{
    if (plan.kind == TeaserPlan::Kind::Box) {
        MapView view = boxView(plan.box, TeaserSize);
        if (!plan.highlighted.isEmpty()) {
            // Room around the highlighted countries for their neighbours.
            const QPointF c = view.frame.center();
            // Both sides grow by the same factor around the same centre, so the proportions of the
            // frame stay: 1.0 x 0.75 becomes 1.4 x 1.05.
            const QSizeF s = view.frame.size() * 1.4;
            view.frame = QRectF(c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height());
        }
        return view;
    }
    MapView view;
    view.projection = Projection(plan.centre.x(), plan.centre.y(), true);
    view.size = QSize(GlobeDiameter, GlobeDiameter);
    // Makes the frame slightly larger than the hemisphere, so that the disc is 277 of the 280 px
    // wide and its rim keeps 1.5 px on each side instead of being cut at the edge.
    const double r = view.projection.hemisphereRadius() * GlobeDiameter / (GlobeDiameter - 3.0);
    view.frame = QRectF(-r, -r, 2 * r, 2 * r);
    return view;
}

// A globe's view knows only its own square, so its position in the sky is added: the pixel (140,
// 140) of the globe is (200, 150) in the teaser.
QPointF teaserPixel(const TeaserPlan &plan, QPointF lonLat)
{
    const QPointF at = teaserView(plan).toPixel(lonLat);
    return plan.kind == TeaserPlan::Kind::Box ? at : at + globeOrigin;
}

QImage teaserPicture(const Atlas &atlas, const TeaserPlan &plan)
{
    const QSize size = TeaserSize;
    MapStyle style;
    // Each code is looked up before anything is drawn. A key such as DEU-1957 needs the outline of
    // its state, DEU, and highlights only the polygon's area; other codes highlight the whole
    // country.
    for (const QString &code : plan.highlighted) {
        const StatePart *part = findStatePart(code);
        if (!atlas.find(part ? part->state : code))
            throw std::runtime_error(QStringLiteral("teaser line %1: no outline for %2")
                                         .arg(plan.sourceLine).arg(code).toStdString());
        if (part)
            style.highlightedParts.insert(part->state, part->area);
        else
            style.highlighted.insert(code);
    }
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    // Without highlighted countries the political style is used instead.
    style.political = plan.highlighted.isEmpty();
    // Only countries too small to see get a ring on a teaser: most of them
    // show several countries, and a ring over a country one can see hides it.
    style.ringBelow = 10;
    const MapView view = teaserView(plan);
    if (plan.kind == TeaserPlan::Kind::Box) {
        const double widthDegrees = view.frame.width() * 180 / M_PI;
        style.graticuleStep = widthDegrees > 60 ? 15 : widthDegrees > 25 ? 10 : 5;
        drawMap(p, atlas, view, style);
    } else {
        // A globe in the night sky; the stars come from a fixed seed.
        QLinearGradient sky(0, 0, 0, size.height());
        sky.setColorAt(0, QColor(0x0b, 0x16, 0x33));
        sky.setColorAt(1, QColor(0x1c, 0x2f, 0x5e));
        p.fillRect(image.rect(), sky);
        // Seeding with the line number gives each globe line its own sky; moving a line within
        // teasers.txt changes its stars.
        QRandomGenerator stars(plan.sourceLine);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 70; ++i) {
            const QPointF at(stars.bounded(size.width()), stars.bounded(size.height()));
            // The opacity lies between 90 and 229, and each radius between 0.6 and 1.5 px.
            p.setBrush(QColor(255, 255, 255, 90 + stars.bounded(140)));
            p.drawEllipse(at, 0.6 + stars.bounded(10) / 10.0, 0.6 + stars.bounded(10) / 10.0);
        }
        const int d = view.size.width();
        style.globe = true;
        style.graticuleStep = 15;
        // The globe is painted on a transparent image of its own because its view has pixel (0, 0)
        // at the corner of the 280 px square. What drawMap() leaves untouched lets the sky
        // through.
        QImage globe(d, d, QImage::Format_ARGB32_Premultiplied);
        globe.fill(Qt::transparent);
        {
            QPainter g(&globe);
            drawMap(g, atlas, view, style);
        }
        p.drawImage(globeOrigin, globe);
    }
    // Drawn last so that the label lies over the map or globe.
    drawLabel(p, plan.label, size);
    return image;
}

// The lists are static because a reference is returned, also for a country without insets. Pixels
// refer to the 400 x 300 map. The two insets of the USA lie 4 px apart, just enough for the 2 px
// border countryMap() draws around each.
const QList<MapInset> &mapInsets(const QString &alpha3)
{
    static const QList<MapInset> none;
    // The United States: Alaska and Hawaii in the lower left corner, over
    // the Pacific and Mexico.
    static const QList<MapInset> usa = {
        {QRectF(QPointF(-171, 51), QPointF(-129, 72)), QRect(4, 214, 112, 82)},
        {QRectF(QPointF(-160.5, 18.5), QPointF(-154.5, 22.5)), QRect(120, 250, 64, 46)},
    };
    // Spain: the Canary Islands in the lower left corner, over the Atlantic.
    static const QList<MapInset> spain = {
        {QRectF(QPointF(-18.4, 27.4), QPointF(-13.2, 29.6)), QRect(4, 240, 122, 56)},
    };
    // Portugal: the Azores in the upper left corner, Madeira in the lower
    // left, both over the Atlantic.
    static const QList<MapInset> portugal = {
        {QRectF(QPointF(-31.6, 36.7), QPointF(-24.8, 40)), QRect(4, 4, 110, 66)},
        {QRectF(QPointF(-17.4, 32.3), QPointF(-16.1, 33.2)), QRect(4, 240, 66, 56)},
    };
    // Ecuador: the Galápagos Islands in the upper left corner, over the
    // Pacific.
    static const QList<MapInset> ecuador = {
        {QRectF(QPointF(-92.2, -1.6), QPointF(-89, 0.8)), QRect(4, 4, 88, 66)},
    };
    if (alpha3 == u"USA")
        return usa;
    if (alpha3 == u"ESP")
        return spain;
    if (alpha3 == u"PRT")
        return portugal;
    if (alpha3 == u"ECU")
        return ecuador;
    return none;
}

MapView insetView(const MapInset &inset)
{
    return boxView(inset.lonLatBox, inset.pixels.size());
}

// Throws when the atlas has no outline for the code. The optional frame is handed on to
// countryView(); countryMapPixel() needs the same frame to agree with the picture.
QImage countryMap(const Atlas &atlas, const QString &alpha3, const std::optional<QRectF> &frame)
{
    const Country *c = atlas.find(alpha3);
    if (!c)
        throw std::runtime_error("no outline for " + alpha3.toStdString());
    const QSize size(400, 300);
    const MapView view = countryView(*c, size, frame);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    MapStyle style;
    style.highlighted = {alpha3};
    const double widthDegrees = view.frame.width() * 180 / M_PI;
    style.graticuleStep = widthDegrees > 60 ? 15 : widthDegrees > 25 ? 10 : 5;
    drawMap(p, atlas, view, style);

    for (const MapInset &inset : mapInsets(alpha3)) {
        QImage small(inset.pixels.size(), QImage::Format_RGB32);
        {
            QPainter s(&small);
            MapStyle insetStyle = style;
            // An inset has a fixed step, independent of the one chosen for the main map.
            insetStyle.graticuleStep = 10;
            drawMap(s, atlas, insetView(inset), insetStyle);
        }
        p.drawImage(inset.pixels.topLeft(), small);
        // A white edge, then a thin dark frame, so that the inset stands
        // apart from the map under it.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 1));
        // Both rectangles lie outside the inset and hide none of it. For an inset covering x = 4
        // to 115, the dark line falls on 3 and 116 and the white one on 2 and 117.
        p.drawRect(inset.pixels.adjusted(-2, -2, 1, 1));
        p.setPen(QPen(QColor(0x40, 0x50, 0x60), 1));
        p.drawRect(inset.pixels.adjusted(-1, -1, 0, 0));
    }
    return image;
}

QPointF countryMapPixel(const Atlas &atlas, const QString &alpha3, const std::optional<QRectF> &frame,
                        QPointF lonLat)
{
    // Insets come first, since they cover part of the main map: a point of Hawaii belongs in its
    // inset even if the main view could place it too. The box is tested in degrees, and the
    // inset's corner is then added to the pixel.
    for (const MapInset &inset : mapInsets(alpha3))
        if (inset.lonLatBox.contains(lonLat))
            return insetView(inset).toPixel(lonLat) + inset.pixels.topLeft();
    const Country *c = atlas.find(alpha3);
    if (!c)
        throw std::runtime_error("no outline for " + alpha3.toStdString());
    return countryView(*c, QSize(400, 300), frame).toPixel(lonLat);
}

} // namespace contentgen
