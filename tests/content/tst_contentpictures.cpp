// The shipped pictures against their sources: every flag tile is the flag's
// drawing as librsvg draws it, in the flag's own proportions, every map highlights its own country, and
// the application icon is the one the generator draws.

#include "Atlas.h"
#include "DeckPlan.h"
#include "FlagTile.h"
#include "Icon.h"
#include "Teasers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QSet>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace contentgen;

namespace {

const QString GeneratorSource = MAPOVNIK_SOURCE_DIR "/tools/contentgen";
// The files of the data packages the shipped pictures are drawn from.
const Inputs Sources(GeneratorSource + "/inputs");
const QString Obj = MAPOVNIK_SOURCE_DIR "/data/obj/";

int qSaturation(QRgb c)
{
    return QColor(c).hsvSaturation();
}

// The part of a flag tile that is not white paper: the flag with its frame.
QRect flagBounds(const QImage &tile)
{
    int left = tile.width(), right = -1, top = tile.height(), bottom = -1;
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            if (qGray(tile.pixel(x, y)) < 225 || qSaturation(tile.pixel(x, y)) > 40) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

bool isHighlight(QRgb c)
{
    return qRed(c) > 160 && qGreen(c) < 100 && qBlue(c) < 100;
}

} // namespace

class TestContentPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void flagTileMatchesIndependentRendering_data();
    void flagTileMatchesIndependentRendering();
    void mapHighlightsItsCountry_data();
    void mapHighlightsItsCountry();
    void placesInsideOrOutsideTheHighlight_data();
    void placesInsideOrOutsideTheHighlight();
    void placesBelongToTheirState_data();
    void placesBelongToTheirState();
    void islandsInTheirStatesColour_data();
    void islandsInTheirStatesColour();
    void teaserColoursTellNeighboursApart_data();
    void teaserColoursTellNeighboursApart();
    void neighboursNeverShareAColour();
    void nearNeighboursDifferOnTeasers();
    void noLineInsideAState_data();
    void noLineInsideAState();
    void flagCentredOnTile_data();
    void flagCentredOnTile();
    void flagInItsOwnProportions_data();
    void flagInItsOwnProportions();
    void flagTileFramedOnlyWhenRectangular_data();
    void flagTileFramedOnlyWhenRectangular();
    void iconIsTheGeneratorsDrawing();

private:
    // Where a place lies in a shipped picture: a map of the deck (mapa_xx)
    // or a teaser (vNN).
    QPointF pixelOf(const QString &picture, QPointF lonLat) const;

    DeckPlan m_plan;
    QList<TeaserPlan> m_teasers;
    std::unique_ptr<Atlas> m_atlas;
};

void TestContentPictures::initTestCase()
{
    m_plan = loadDeckPlan(GeneratorSource);
    m_teasers = loadTeaserPlan(GeneratorSource + "/teasers.txt");
    m_atlas = std::make_unique<Atlas>(Sources);
}

void TestContentPictures::flagTileMatchesIndependentRendering_data()
{
    QTest::addColumn<QString>("alpha3");
    for (const CountryRow &c : m_plan.countries)
        QTest::newRow(qPrintable(c.alpha3)) << c.alpha3;
}

void TestContentPictures::flagTileMatchesIndependentRendering()
{
    // A flag tile shows the source SVG as rsvg-convert draws it, within JPEG noise, everywhere on the tile.
    QFETCH(QString, alpha3);
    const CountryRow &c = m_plan.countries[alpha3];
    const FlagSource flag = flagSource(Sources, c.alpha2);
    const QImage shipped = QImage(Obj + flagPictureName(c) + ".jpg").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shipped.size(), QSize(200, 200));
    const QImage expected = flagTile(renderFlag(flag, flagRect(flag.proportions).size(), true));

    // Mean difference over the tile, and the worst 10 x 10 block, so that a
    // wrong emblem or a missing star is caught, not only a wrong colour.
    double total = 0;
    double worstBlock = 0;
    for (int by = 0; by < 200; by += 10) {
        for (int bx = 0; bx < 200; bx += 10) {
            double block = 0;
            for (int y = by; y < by + 10; ++y) {
                for (int x = bx; x < bx + 10; ++x) {
                    const QRgb a = shipped.pixel(x, y), b = expected.pixel(x, y);
                    block += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
                }
            }
            block /= 300.0;
            total += block;
            worstBlock = std::max(worstBlock, block);
        }
    }
    const double mean = total / 400;
    QVERIFY2(mean < 6, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
    QVERIFY2(worstBlock < 40, qPrintable(QStringLiteral("worst 10 x 10 block differs by %1").arg(worstBlock)));
}

void TestContentPictures::mapHighlightsItsCountry_data()
{
    QTest::addColumn<QString>("alpha3");
    for (const QuartetPlan &q : m_plan.quartets)
        QTest::newRow(qPrintable(q.answer)) << q.answer;
}

void TestContentPictures::mapHighlightsItsCountry()
{
    // The highlight colour fills the country's own shape (or rings it when it is tiny) and nothing far from it.
    QFETCH(QString, alpha3);
    const CountryRow &row = m_plan.countries[alpha3];
    const Country *country = m_atlas->find(alpha3);
    QVERIFY(country);
    const QImage map = QImage(Obj + mapPictureName(row) + ".jpg").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(map.size(), QSize(400, 300));

    const MapView view = countryView(*country, map.size(), row.frame);
    const QPainterPath shape = countryPath(*country, view);
    const auto marker = smallCountryMarker(*country, view);

    // Where the country is, and a band around it where the highlight may
    // spill (anti-aliasing, borders, the ring).
    QImage inside(map.size(), QImage::Format_Grayscale8);
    inside.fill(0);
    QImage near(map.size(), QImage::Format_Grayscale8);
    near.fill(0);
    {
        QPainter p(&inside);
        p.fillPath(shape, Qt::white);
        QPainter n(&near);
        n.setRenderHint(QPainter::Antialiasing);
        n.fillPath(shape, Qt::white);
        n.strokePath(shape, QPen(Qt::white, 8));
        // Insets (Alaska, Hawaii) show the country again at another scale.
        for (const MapInset &inset : mapInsets(alpha3)) {
            p.fillRect(inset.pixels.adjusted(-2, -2, 2, 2), Qt::black);
            n.fillRect(inset.pixels.adjusted(-2, -2, 2, 2), Qt::white);
        }
        if (marker) {
            n.setPen(QPen(Qt::white, 10));
            n.drawEllipse(marker->centre, marker->radius, marker->radius);
            n.setPen(Qt::NoPen);
            n.setBrush(Qt::white);
            n.drawEllipse(marker->centre, 6, 6);
        }
    }

    if (marker) {
        int red = 0;
        for (int a = 0; a < 36; ++a) {
            const QPointF at = marker->centre + marker->radius * QPointF(std::cos(a * M_PI / 18), std::sin(a * M_PI / 18));
            red += isHighlight(map.pixel(at.toPoint()));
        }
        QVERIFY2(red >= 32, qPrintable(QStringLiteral("ring: %1 of 36 points in the highlight colour").arg(red)));
    } else {
        // Pixels well inside the shape (3 px from its edge).
        int interior = 0, red = 0;
        for (int y = 3; y < map.height() - 3; ++y) {
            for (int x = 3; x < map.width() - 3; ++x) {
                bool deep = true;
                for (int d = -3; d <= 3 && deep; d += 3)
                    for (int e = -3; e <= 3 && deep; e += 3)
                        deep = qGray(inside.pixel(x + d, y + e)) > 128;
                if (!deep)
                    continue;
                ++interior;
                red += isHighlight(map.pixel(x, y));
            }
        }
        QVERIFY2(interior > 30, qPrintable(QStringLiteral("only %1 interior pixels").arg(interior)));
        QVERIFY2(red >= interior * 0.9, qPrintable(QStringLiteral("%1 of %2 interior pixels highlighted").arg(red).arg(interior)));
    }

    int stray = 0;
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x)
            stray += isHighlight(map.pixel(x, y)) && qGray(near.pixel(x, y)) < 128;
    QVERIFY2(stray < 20, qPrintable(QStringLiteral("%1 highlighted pixels away from the country").arg(stray)));
}

QPointF TestContentPictures::pixelOf(const QString &picture, QPointF lonLat) const
{
    if (picture.startsWith("v")) {
        const int index = picture.mid(1).toInt() - 1;
        if (index < 0 || index >= m_teasers.size())
            return {-1, -1};
        return teaserPixel(m_teasers[index], lonLat);
    }
    for (const CountryRow &c : m_plan.countries) {
        if (mapPictureName(c) == picture) {
            return countryMapPixel(*m_atlas, c.alpha3, c.frame, lonLat);
        }
    }
    return {-1, -1};
}

// A place of the Earth, by its name in a row.
struct Place
{
    const char *name;
    double lon, lat;
};

void TestContentPictures::placesInsideOrOutsideTheHighlight_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::addColumn<bool>("highlighted");
    auto row = [](const char *picture, Place place, bool highlighted) {
        QTest::addRow("%s %s %s", place.name, highlighted ? "in" : "not in", picture)
            << QString::fromLatin1(picture) << place.lon << place.lat << highlighted;
    };
    // Crimea is Ukraine's, Western Sahara is no part of Morocco, Kosovo no
    // part of Serbia; Northern Ireland is the United Kingdom's, Transnistria
    // Moldova's, the north of Cyprus Cyprus's.
    const Place simferopol{"Simferopol", 34.10, 44.95}, dzhankoi{"Dzhankoi", 34.40, 45.71},
        kerch{"Kerch", 36.40, 45.33}, kyiv{"Kyiv", 30.52, 50.45}, moscow{"Moscow", 37.62, 55.75},
        laayoune{"Laayoune", -13.20, 27.15}, smara{"Smara", -11.66, 26.74}, fes{"Fes", -5.00, 34.03},
        pristina{"Pristina", 21.17, 42.66}, kragujevac{"Kragujevac", 20.91, 44.01},
        ballymena{"Ballymena", -6.28, 54.86}, rybnitsa{"Rybnitsa", 29.00, 47.77},
        kyrenia{"Kyrenia hills", 33.40, 35.28}, fairbanks{"Fairbanks", -147.72, 64.84},
        maunaKea{"Mauna Kea", -155.47, 19.82}, whitehorse{"Whitehorse", -135.05, 60.72},
        denver{"Denver", -104.99, 39.74}, wamena{"Wamena", 138.95, -4.10}, mountHagen{"Mount Hagen", 144.23, -5.86},
        rovaniemi{"Rovaniemi", 25.73, 66.50}, dresden{"Dresden", 13.74, 51.05},
        leipzig{"Leipzig", 12.37, 51.34}, rostock{"Rostock", 12.10, 54.09}, hanover{"Hanover", 9.73, 52.37},
        hamburg{"Hamburg", 10.00, 53.55}, munich{"Munich", 11.58, 48.14}, kassel{"Kassel", 9.50, 51.31},
        neumuenster{"Neumuenster", 9.98, 54.07}, nicosia{"Nicosia", 33.37, 35.17}, mesaoria{"Mesaoria north", 33.60, 35.20};
    row("mapa_ua", simferopol, true);
    row("mapa_ua", dzhankoi, true);
    row("mapa_ua", kyiv, true);
    row("mapa_ru", simferopol, false);
    row("mapa_ru", kerch, false);
    row("mapa_ru", moscow, true);
    row("mapa_ma", laayoune, false);
    row("mapa_ma", smara, false);
    row("mapa_ma", fes, true);
    row("mapa_rs", pristina, false);
    row("mapa_rs", kragujevac, true);
    row("mapa_gb", ballymena, true);
    row("mapa_md", rybnitsa, true);
    row("mapa_cy", kyrenia, true);
    row("mapa_us", denver, true);
    row("mapa_us", fairbanks, true);
    row("mapa_us", maunaKea, true);
    row("mapa_us", whitehorse, false);
    row("mapa_id", wamena, true);
    row("mapa_id", mountHagen, false);
    row("v79", simferopol, false);
    row("v79", moscow, true);
    row("v39", laayoune, false);
    row("v39", fes, true);
    row("mapa_fi", rovaniemi, true);
    // The founders of the EEC in 1957: West Germany, not East Germany.
    row("v34", hanover, true);
    row("v34", hamburg, true);
    row("v34", munich, true);
    row("v34", kassel, true);
    row("v34", neumuenster, true);
    row("v34", dresden, false);
    row("v34", leipzig, false);
    row("v34", rostock, false);
    // One Cyprus, the capital and the north included.
    row("mapa_cy", nicosia, true);
    row("mapa_cy", mesaoria, true);
}

void TestContentPictures::placesInsideOrOutsideTheHighlight()
{
    // The place shows in the highlight colour exactly when it belongs to the highlighted country.
    QFETCH(QString, picture);
    QFETCH(double, lon);
    QFETCH(double, lat);
    QFETCH(bool, highlighted);
    const QImage image = QImage(Obj + picture + ".jpg").convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!image.isNull(), qPrintable(picture));
    const QPoint at = pixelOf(picture, {lon, lat}).toPoint();
    QVERIFY2(image.rect().adjusted(3, 3, -3, -3).contains(at), "the place is not in the picture");
    // Nine pixels around the place, so that one stray pixel decides nothing.
    int red = 0;
    for (int dy = -2; dy <= 2; dy += 2)
        for (int dx = -2; dx <= 2; dx += 2)
            red += isHighlight(image.pixel(at + QPoint(dx, dy)));
    QCOMPARE(red, highlighted ? 9 : 0);
}

void TestContentPictures::islandsInTheirStatesColour_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    // Åland, a few pixels across, is Finland's. (Mariehamn lies on the
    // coast line of the 1:50m outlines; Finström lies amid the main island.)
    for (const char *picture : {"mapa_fi", "v32", "v61"})
        QTest::newRow(picture) << QString::fromLatin1(picture) << 19.99 << 60.23;
}

void TestContentPictures::islandsInTheirStatesColour()
{
    // Around the island the picture shows the highlight's red (with its dark edge), not the grey of other land.
    QFETCH(QString, picture);
    QFETCH(double, lon);
    QFETCH(double, lat);
    const QImage image = QImage(Obj + picture + ".jpg").convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!image.isNull(), qPrintable(picture));
    const QPoint at = pixelOf(picture, {lon, lat}).toPoint();
    QVERIFY2(image.rect().adjusted(3, 3, -3, -3).contains(at), "the place is not in the picture");
    // Grey land and blue sea are never redder than green; on the smallest
    // map the island is a dot of the highlight's dark edge.
    int red = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QRgb c = image.pixel(at + QPoint(dx, dy));
            red += qRed(c) - qGreen(c) > 40 && qRed(c) > qBlue(c);
        }
    QVERIFY2(red >= 3, qPrintable(QStringLiteral("%1 of 25 pixels red").arg(red)));
}

void TestContentPictures::placesBelongToTheirState_data()
{
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("notState");
    auto row = [](Place place, const char *state, const char *notState) {
        QTest::addRow("%s in %s, not %s", place.name, state, notState)
            << place.lon << place.lat << QString::fromLatin1(state) << QString::fromLatin1(notState);
    };
    row({"Katzrin (Golan Heights)", 35.69, 32.99}, "SYR", "ISR");
    row({"Majdal Shams (Golan Heights)", 35.77, 33.27}, "SYR", "ISR");
    row({"Mas'ade (Golan Heights)", 35.75, 33.23}, "SYR", "ISR");
    row({"Tiberias", 35.53, 32.79}, "ISR", "SYR");
    row({"Kiryat Shmona", 35.57, 33.21}, "ISR", "SYR");
    row({"Damascus", 36.29, 33.51}, "SYR", "ISR");
    row({"Mariehamn", 19.94, 60.10}, "FIN", "ALA");
    row({"Kyrenia hills", 33.40, 35.28}, "CYP", "CYN");
    row({"Hargeisa", 44.06, 9.56}, "SOM", "SOL");
    row({"Simferopol", 34.10, 44.95}, "UKR", "RUS");
}

void TestContentPictures::placesBelongToTheirState()
{
    // The atlas the maps are drawn from puts the place in the state the United Nations see it in: the Golan in
    // Syria, Åland in Finland, the north of Cyprus in Cyprus.
    QFETCH(double, lon);
    QFETCH(double, lat);
    QFETCH(QString, state);
    QFETCH(QString, notState);
    auto holds = [&](const QString &key) {
        const Country *c = m_atlas->find(key);
        if (!c)
            return false;
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (const Piece &piece : c->pieces)
            for (const Ring &ring : piece.rings)
                path.addPolygon(QPolygonF(QList<QPointF>(ring.begin(), ring.end())));
        return path.contains(QPointF(lon, lat));
    };
    QVERIFY(holds(state));
    QVERIFY(!holds(notState));
}

void TestContentPictures::teaserColoursTellNeighboursApart_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<bool>("sameCountry");
    auto row = [](const char *picture, Place a, Place b, bool same) {
        QTest::addRow("%s, %s in %s", a.name, b.name, picture)
            << QString::fromLatin1(picture) << QPointF(a.lon, a.lat) << QPointF(b.lon, b.lat) << same;
    };
    const Place simferopol{"Simferopol", 34.10, 44.95}, kyiv{"Kyiv", 30.52, 50.45},
        krasnodar{"Krasnodar", 38.98, 45.04}, kaliningrad{"Kaliningrad region", 21.50, 54.70},
        kaunas{"Kaunas", 23.90, 54.90}, kutaisi{"Kutaisi", 42.70, 42.27},
        cherkessk{"Karachay-Cherkessia", 41.90, 43.90}, beijing{"Beijing", 116.40, 39.90},
        harbin{"Harbin", 126.60, 45.75}, khabarovsk{"Khabarovsk region", 134.00, 49.00},
        chita{"Chita", 113.50, 52.03}, laayoune{"Laayoune", -13.20, 27.15}, fes{"Fes", -5.00, 34.03},
        kuwait{"Kuwait desert", 47.70, 29.15}, ahvaz{"Ahvaz", 48.67, 31.32}, basra{"Basra", 47.78, 30.51};
    row("v01", simferopol, kyiv, true);
    row("v01", simferopol, krasnodar, false);
    row("v10", kaliningrad, kaunas, false);
    row("v13", kutaisi, cherkessk, false);
    row("v18", harbin, khabarovsk, false);
    row("v18", beijing, harbin, true);
    row("v19", laayoune, fes, false);
    row("v69", beijing, chita, false);
    // Kuwait and Iran lie a few pixels apart across the mouth of the Shatt al-Arab.
    row("v14", kuwait, ahvaz, false);
    row("v14", kuwait, basra, false);
}

void TestContentPictures::teaserColoursTellNeighboursApart()
{
    // On the political teasers a country has one colour, and its neighbour another.
    QFETCH(QString, picture);
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(bool, sameCountry);
    const QImage image = QImage(Obj + picture + ".jpg").convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!image.isNull(), qPrintable(picture));
    auto colourAt = [&](QPointF lonLat) {
        const QPoint at = pixelOf(picture, lonLat).toPoint();
        if (!image.rect().adjusted(2, 2, -2, -2).contains(at))
            return QColor();
        int r = 0, g = 0, bl = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QRgb c = image.pixel(at + QPoint(dx, dy));
                r += qRed(c);
                g += qGreen(c);
                bl += qBlue(c);
            }
        }
        return QColor(r / 9, g / 9, bl / 9);
    };
    const QColor ca = colourAt(a), cb = colourAt(b);
    QVERIFY2(ca.isValid() && cb.isValid(), "a place is not in the picture");
    const int difference = std::max({std::abs(ca.red() - cb.red()), std::abs(ca.green() - cb.green()),
                                     std::abs(ca.blue() - cb.blue())});
    const QString seen = QStringLiteral("%1 and %2 differ by %3").arg(ca.name(), cb.name()).arg(difference);
    if (sameCountry)
        QVERIFY2(difference < 12, qPrintable(seen));
    else
        QVERIFY2(difference > 25, qPrintable(seen));
}

void TestContentPictures::neighboursNeverShareAColour()
{
    // No two countries that share a border have the same pastel colour, anywhere on Earth.
    const auto &countries = m_atlas->countries();
    int pairs = 0;
    for (int a = 0; a < int(countries.size()); ++a) {
        for (int b = a + 1; b < int(countries.size()); ++b) {
            if (!m_atlas->neighbours(a, b))
                continue;
            ++pairs;
            QVERIFY2(m_atlas->colourIndex(a) != m_atlas->colourIndex(b),
                     qPrintable(countries[a].key + " and " + countries[b].key));
        }
    }
    // Russia alone has more than a dozen neighbours.
    QVERIFY(pairs > 300);
}

void TestContentPictures::nearNeighboursDifferOnTeasers()
{
    // On every teaser in pastel colours, two states whose outlines come within 2.5 pixels of each other have
    // different colours (on a globe, where the outlines face the viewer).
    const auto &countries = m_atlas->countries();
    int teasers = 0, nearPairs = 0;
    for (const TeaserPlan &plan : std::as_const(m_teasers)) {
        if (!plan.highlighted.isEmpty())
            continue;
        ++teasers;
        const MapView view = teaserView(plan);
        const QRectF picture(QPointF(0, 0), QSizeF(view.size));
        // Outline points in cells as wide as that distance.
        constexpr double Near = 2.5;
        QHash<QPair<int, int>, QList<QPair<QPointF, int>>> cells;
        for (int i = 0; i < int(countries.size()); ++i) {
            if (countries[i].key.startsWith('_'))
                continue;
            for (const Piece &piece : countries[i].pieces)
                for (const Ring &ring : piece.rings)
                    for (const QPointF &ll : ring) {
                        if (view.projection.cosDistance(ll) < (view.projection.orthographic() ? 0.9 : 0))
                            continue;
                        const QPointF at = view.toPixel(ll);
                        if (picture.contains(at))
                            cells[{int(std::floor(at.x() / Near)), int(std::floor(at.y() / Near))}].append({at, i});
                    }
        }
        QSet<QPair<int, int>> seen;
        for (auto cell = cells.cbegin(); cell != cells.cend(); ++cell)
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    const auto other = cells.constFind({cell.key().first + dx, cell.key().second + dy});
                    if (other == cells.cend())
                        continue;
                    for (const auto &[p, a] : cell.value())
                        for (const auto &[q, b] : other.value()) {
                            if (a >= b || seen.contains({a, b}) || QLineF(p, q).length() > Near)
                                continue;
                            seen.insert({a, b});
                            ++nearPairs;
                            QVERIFY2(m_atlas->colourIndex(a) != m_atlas->colourIndex(b),
                                     qPrintable(QStringLiteral("%1 and %2 on teaser line %3")
                                                    .arg(countries[a].key, countries[b].key)
                                                    .arg(plan.sourceLine)));
                        }
                }
    }
    QVERIFY(teasers >= 30);
    QVERIFY(nearPairs > 300);
}

void TestContentPictures::noLineInsideAState_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("alpha3");
    // Cyprus and the north of the island, Somalia and Somaliland, Syria and
    // the Golan Heights: the outlines keep them apart, the maps do not.
    QTest::newRow("Cyprus") << "mapa_cy" << "CYP";
    QTest::newRow("Somalia") << "v40" << "SOM";
}

void TestContentPictures::noLineInsideAState()
{
    // Where two pieces of one highlighted state meet, the picture shows the highlight colour and no border.
    QFETCH(QString, picture);
    QFETCH(QString, alpha3);
    const QImage image = QImage(Obj + picture + ".jpg").convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!image.isNull(), qPrintable(picture));
    const Country *country = m_atlas->find(alpha3);
    QVERIFY(country);
    int samples = 0, red = 0;
    for (const Piece &piece : country->pieces) {
        for (size_t r = 0; r < piece.rings.size(); ++r) {
            const Ring &ring = piece.rings[r];
            for (size_t i = 0; i + 1 < ring.size(); ++i) {
                if (r >= piece.innerEdges.size() || !piece.innerEdges[r][i])
                    continue;
                const QPoint at = pixelOf(picture, (ring[i] + ring[i + 1]) / 2).toPoint();
                if (!image.rect().adjusted(1, 1, -1, -1).contains(at))
                    continue;
                ++samples;
                red += isHighlight(image.pixel(at));
            }
        }
    }
    // The edges between the pieces are found, and (but where they meet the coast) are red.
    QVERIFY2(samples >= 5, qPrintable(QStringLiteral("%1 edges between pieces").arg(samples)));
    QVERIFY2(red >= samples * 0.85, qPrintable(QStringLiteral("%1 of %2 points between pieces in the highlight colour")
                                                   .arg(red).arg(samples)));
}

void TestContentPictures::flagCentredOnTile_data()
{
    QTest::addColumn<QString>("alpha3");
    for (const CountryRow &c : m_plan.countries)
        QTest::newRow(qPrintable(c.alpha3)) << c.alpha3;
}

void TestContentPictures::flagCentredOnTile()
{
    // The flag, whatever its shape, sits in the middle of its tile (as much white left of it as right of it,
    // above as below), in the proportions of its drawing.
    QFETCH(QString, alpha3);
    const CountryRow &c = m_plan.countries[alpha3];
    const QSizeF proportions = flagSource(Sources, c.alpha2).proportions;
    const double aspect = proportions.width() / proportions.height();
    const QImage tile = QImage(Obj + flagPictureName(c) + ".jpg").convertToFormat(QImage::Format_RGB32);
    QVERIFY(!tile.isNull());
    const QRect bounds = flagBounds(tile);
    QVERIFY(!bounds.isEmpty());
    const int marginLeft = bounds.left(), marginRight = tile.width() - 1 - bounds.right();
    const int marginTop = bounds.top(), marginBottom = tile.height() - 1 - bounds.bottom();
    QVERIFY2(std::abs(marginLeft - marginRight) <= 3,
             qPrintable(QStringLiteral("%1 px white on the left, %2 px on the right").arg(marginLeft).arg(marginRight)));
    QVERIFY2(std::abs(marginTop - marginBottom) <= 3,
             qPrintable(QStringLiteral("%1 px white above, %2 px below").arg(marginTop).arg(marginBottom)));
    // Nepal's pennant fills no rectangle of its picture's proportions.
    if (alpha3 == "NPL")
        return;
    QVERIFY2(std::abs(bounds.height() - bounds.width() / aspect) <= 3,
             qPrintable(QStringLiteral("the flag is %1 x %2 px, its drawing %3:1")
                            .arg(bounds.width()).arg(bounds.height()).arg(aspect)));
    // As large as the flag box allows: its full width, or its full height for the narrow flags.
    QVERIFY(bounds.width() >= 184 || bounds.height() >= 138);
}

void TestContentPictures::flagInItsOwnProportions_data()
{
    QTest::addColumn<QString>("alpha2");
    QTest::addColumn<double>("aspect"); // width by height; 0 for a flag that is no rectangle
    QTest::newRow("United States 19:10") << "us" << 19.0 / 10;
    QTest::newRow("United Kingdom 2:1") << "gb" << 2.0;
    QTest::newRow("Switzerland 1:1") << "ch" << 1.0;
    QTest::newRow("Vatican 1:1") << "va" << 1.0;
    QTest::newRow("Czechia 3:2") << "cz" << 3.0 / 2;
    QTest::newRow("Germany 5:3") << "de" << 5.0 / 3;
    QTest::newRow("Belgium 15:13") << "be" << 15.0 / 13;
    QTest::newRow("Kyrgyzstan 5:3, redrawn 2023") << "kg" << 5.0 / 3;
    QTest::newRow("Syria 3:2, redrawn 2025") << "sy" << 3.0 / 2;
    QTest::newRow("Nepal, a pennant") << "np" << 0.0;
}

void TestContentPictures::flagInItsOwnProportions()
{
    // Flags whose proportions every atlas gives: the pinned drawing has them, and so has the flag on its tile
    // (framed, a pixel of grey line on each side). Nepal's pennant is taller than wide, as high as the flag
    // box, with white beside its upper point.
    QFETCH(QString, alpha2);
    QFETCH(double, aspect);
    const QSizeF proportions = flagSource(Sources, alpha2).proportions;
    const QImage tile = QImage(Obj + "vlajka_" + alpha2 + ".jpg").convertToFormat(QImage::Format_RGB32);
    QVERIFY(!tile.isNull());
    const QRect bounds = flagBounds(tile);
    QVERIFY(!bounds.isEmpty());
    if (aspect == 0) {
        QVERIFY2(bounds.height() > bounds.width() * 1.1,
                 qPrintable(QStringLiteral("the pennant is %1 x %2 px").arg(bounds.width()).arg(bounds.height())));
        QVERIFY2(bounds.height() >= 136, qPrintable(QStringLiteral("the pennant is %1 px high").arg(bounds.height())));
        QVERIFY2(qGray(tile.pixel(bounds.topRight())) > 225, "no white beside the upper point");
        return;
    }
    QVERIFY2(std::abs(proportions.width() / proportions.height() - aspect) < 0.01 * aspect,
             qPrintable(QStringLiteral("the drawing is %1 x %2").arg(proportions.width()).arg(proportions.height())));
    const double width = bounds.width() - 2, height = bounds.height() - 2;
    QVERIFY2(std::abs(height - width / aspect) <= 2,
             qPrintable(QStringLiteral("the flag is %1 x %2 px on its tile").arg(width).arg(height)));
}

void TestContentPictures::flagTileFramedOnlyWhenRectangular_data()
{
    QTest::addColumn<QString>("alpha2");
    QTest::addColumn<bool>("framed");
    QTest::newRow("Japan, white field") << "jp" << true;
    QTest::newRow("Czechia") << "cz" << true;
    QTest::newRow("Nepal, a pennant") << "np" << false;
}

void TestContentPictures::flagTileFramedOnlyWhenRectangular()
{
    // The grey frame of a tile follows the flag's rectangle; Nepal's pennant gets none.
    QFETCH(QString, alpha2);
    QFETCH(bool, framed);
    const QImage tile = QImage(Obj + "vlajka_" + alpha2 + ".jpg").convertToFormat(QImage::Format_RGB32);
    QVERIFY(!tile.isNull());
    const QRect r = flagRect(flagSource(Sources, alpha2).proportions);
    // The top right end of the frame line: white paper when there is no frame.
    int grey = 0;
    for (int x = r.right() - 20; x < r.right() - 4; ++x)
        grey += qGray(tile.pixel(x, r.top() - 1)) < 200;
    QCOMPARE(grey > 12, framed);
}

void TestContentPictures::iconIsTheGeneratorsDrawing()
{
    // packaging/icons holds what the generator draws from the atlas now
    // (regenerate.sh writes it), for the game, the deck editor and deck files: the
    // SVG byte for byte, each PNG as the SVG
    // drawn at its size. Antialiasing differs by a step or two between
    // processors, so a PNG may differ from this machine's drawing by at most 2
    // in any channel on at most 2 % of its pixels; a changed drawing moves
    // far more than that.
    const QString icons = MAPOVNIK_SOURCE_DIR "/packaging/icons/";
    const QByteArray game = iconSvg(*m_atlas);
    const auto drawings = iconDrawings(game);
    QCOMPARE(drawings.size(), 3);
    for (const auto &[name, svg] : drawings) {
        QFile shipped(icons + name + ".svg");
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QVERIFY2(shipped.readAll() == svg,
                 qPrintable(name + ".svg is not what the generator draws: run tools/contentgen/regenerate.sh"));
        for (const int size : IconSizes) {
            const QString file = QString("%1-%2.png").arg(name).arg(size);
            const QImage png(icons + file);
            QCOMPARE(png.size(), QSize(size, size));
            const QImage shippedPng = png.convertToFormat(QImage::Format_ARGB32);
            const QImage drawn = iconPicture(svg, size).convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(drawn.size(), shippedPng.size());
            int worst = 0;
            qsizetype differing = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const QRgb a = shippedPng.pixel(x, y), b = drawn.pixel(x, y);
                    const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                            std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                    worst = std::max(worst, d);
                    differing += d > 0;
                }
            }
            QVERIFY2(worst <= 2 && differing * 50 <= qsizetype(size) * size,
                     qPrintable(QString("%1 is not the SVG drawn at its size: %2 pixels differ, by up to %3")
                                    .arg(file)
                                    .arg(differing)
                                    .arg(worst)));
        }
    }
    // The editor's and the deck file's icons are told apart from the game's in a menu.
    QVERIFY(iconPicture(drawings[1].second, 32) != iconPicture(game, 32));
    QVERIFY(iconPicture(drawings[2].second, 32) != iconPicture(game, 32));
}

QTEST_MAIN(TestContentPictures)
#include "tst_contentpictures.moc"
