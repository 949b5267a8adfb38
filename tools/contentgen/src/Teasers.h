#pragma once

#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>

namespace contentgen {

class Atlas;
struct MapView;

// One intro teaser from teasers.txt: a region in lon/lat box or a globe
// centred on a point, with a label and optionally highlighted countries.
struct TeaserPlan
{
    enum class Kind { Box, Globe } kind = Kind::Box;
    QRectF box;           // west, south, width, height in degrees (Box)
    QPointF centre;       // lon, lat (Globe)
    QString label;
    QSet<QString> highlighted;
    int sourceLine = 0;
};

// A part of a state that a teaser can highlight alone, named in teasers.txt
// by its key: the state's land inside a lon/lat polygon.
struct StatePart
{
    QString key;
    QString state;
    QPolygonF area;
};
const QList<StatePart> &stateParts();
const StatePart *findStatePart(const QString &key);

// Reads teasers.txt. Throws std::runtime_error naming a malformed line.
QList<TeaserPlan> loadTeaserPlan(const QString &path);

// The view of a teaser's map; a globe's is the globe's own square.
MapView teaserView(const TeaserPlan &plan);
// Where a point of the Earth lies in the 400 x 300 teaser picture.
QPointF teaserPixel(const TeaserPlan &plan, QPointF lonLat);

// A 400 x 300 teaser.
QImage teaserPicture(const Atlas &atlas, const TeaserPlan &plan);

// A small map set into a country's map for parts of it far away (Alaska and
// Hawaii, the Canary Islands, the Azores and Madeira, Galápagos), as atlases
// do.
struct MapInset
{
    QRectF lonLatBox;  // west, south, width, height in degrees
    QRect pixels;      // where it sits on the map
};
const QList<MapInset> &mapInsets(const QString &alpha3);
MapView insetView(const MapInset &inset);

// A 400 x 300 country map: the country highlighted in its surroundings.
QImage countryMap(const Atlas &atlas, const QString &alpha3, const std::optional<QRectF> &frame);
// Where a point of the Earth lies on that map (in an inset if one shows it).
QPointF countryMapPixel(const Atlas &atlas, const QString &alpha3, const std::optional<QRectF> &frame,
                        QPointF lonLat);

} // namespace contentgen
