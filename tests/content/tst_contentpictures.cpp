// The shipped pictures against their sources: every flag tile is the flag of
// flag-icons as librsvg draws it, every map highlights its own country, and
// the application icon is the one the generator draws.

#include "Atlas.h"
#include "DeckPlan.h"
#include "FlagTile.h"
#include "Icon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTest>

#include <cmath>
#include <memory>

using namespace contentgen;

namespace {

const QString GeneratorSource = MAPOVNIK_SOURCE_DIR "/tools/contentgen";
const QString NodeModules = GeneratorSource + "/node_modules";
const QString Obj = MAPOVNIK_SOURCE_DIR "/data/obj/";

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
    void iconIsTheGeneratorsDrawing();

private:
    DeckPlan m_plan;
    std::unique_ptr<Atlas> m_atlas;
};

void TestContentPictures::initTestCase()
{
    m_plan = loadDeckPlan(GeneratorSource);
    if (!QFileInfo::exists(NodeModules + "/world-atlas/countries-50m.json")
        || !QFileInfo::exists(NodeModules + "/flag-icons/flags/4x3/cz.svg")) {
        // The source data are the pinned npm packages; fetch them once.
        QProcess npm;
        npm.setWorkingDirectory(GeneratorSource);
        npm.setProcessChannelMode(QProcess::ForwardedChannels);
        npm.start("npm", {"ci", "--no-audit", "--no-fund", "--loglevel=error"});
        if (!npm.waitForFinished(600000) || npm.exitCode() != 0)
            QSKIP("the pinned npm packages could not be installed (npm ci failed): nothing to compare with");
    }
    m_atlas = std::make_unique<Atlas>(NodeModules);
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
    const bool square = hasSquareFlag(alpha3);
    const QImage shipped = QImage(Obj + flagPictureName(c) + ".jpg").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shipped.size(), QSize(200, 200));
    const QImage expected =
        flagTile(renderWithRsvg(flagSvgPath(NodeModules, c.alpha2, square), flagRect(square).size()), square);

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

void TestContentPictures::iconIsTheGeneratorsDrawing()
{
    // packaging/icons holds what the generator draws from the atlas now
    // (regenerate.sh writes it): the SVG byte for byte, each PNG pixel for pixel.
    const QString icons = MAPOVNIK_SOURCE_DIR "/packaging/icons/";
    const QByteArray svg = iconSvg(*m_atlas);
    QFile shipped(icons + "mapovnik.svg");
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QVERIFY2(shipped.readAll() == svg, "mapovnik.svg is not what the generator draws: run tools/contentgen/regenerate.sh");
    for (const int size : IconSizes) {
        const QImage png(icons + QString("mapovnik-%1.png").arg(size));
        QCOMPARE(png.size(), QSize(size, size));
        QVERIFY2(png.convertToFormat(QImage::Format_ARGB32) == iconPicture(svg, size),
                 qPrintable(QString("mapovnik-%1.png is not the SVG drawn at its size").arg(size)));
    }
}

QTEST_MAIN(TestContentPictures)
#include "tst_contentpictures.moc"
