#include "FlagTile.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace contentgen {

QSizeF flagProportions(const QString &svgPath)
{
    QSvgRenderer renderer(svgPath);
    const QSizeF box = renderer.viewBoxF().size();
    if (!renderer.isValid() || box.isEmpty())
        throw std::runtime_error("cannot read the view box of " + svgPath.toStdString());
    return box;
}

QRect flagRect(QSizeF proportions)
{
    constexpr int MaxWidth = 184, MaxHeight = 138;
    QSize size(MaxWidth, MaxHeight);
    if (proportions.width() * MaxHeight > proportions.height() * MaxWidth)
        size.setHeight(int(std::lround(MaxWidth * proportions.height() / proportions.width())));
    else
        size.setWidth(int(std::lround(MaxHeight * proportions.width() / proportions.height())));
    return QRect(QPoint((TileSize - size.width()) / 2, (TileSize - size.height()) / 2), size);
}

namespace {

// Flags changed after region-flags 1.1.0 was drawn (2017): Kyrgyzstan's sun
// has straight rays since 2023, Syria has its independence flag back since
// 2025. flag-icons draws them as they are now, but 4:3, with the sides of the
// flag cut off; the sun and the stars keep their size and places measured in
// the flag's height. Continuing the red field and the stripes to both sides
// gives the whole flag again: Kyrgyzstan's 5:3 with the sun in the middle,
// Syria's 3:2 with the stars at a quarter, half and three quarters of its
// width.
struct Redrawn
{
    QStringView alpha2;
    QSizeF proportions;
};
constexpr Redrawn RedrawnFlags[] = {
    {u"kg", QSizeF(5, 3)},
    {u"sy", QSizeF(3, 2)},
};

} // namespace

FlagSource flagSource(const Inputs &inputs, const QString &alpha2)
{
    for (const Redrawn &r : RedrawnFlags) {
        if (r.alpha2 == alpha2) {
            const QString svg = inputs.path(QStringLiteral("flag-icons"), QStringLiteral("flags/4x3/") + alpha2 + QStringLiteral(".svg"));
            return {svg, r.proportions, flagProportions(svg)};
        }
    }
    const QString svg = inputs.path(QStringLiteral("region-flags"), QStringLiteral("svg/") + alpha2.toUpper() + QStringLiteral(".svg"));
    const QSizeF proportions = flagProportions(svg);
    return {svg, proportions, proportions};
}

bool needsRsvg(const QString &alpha2)
{
    // Qt's renderer knows no clipPath and misreads some drawings: it gets the
    // diagonals of the Union Flag wrong (the United Kingdom, Australia, New
    // Zealand), Georgia's crosses, Slovenia's arms and South Africa's edges,
    // and leaves out Brazil's green field.
    for (const char *flag : {"au", "br", "gb", "ge", "nz", "si", "za"})
        if (alpha2 == QLatin1StringView(flag))
            return true;
    return false;
}

QImage renderWithRsvg(const QString &svgPath, QSize size)
{
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"),
               {QStringLiteral("-w"), QString::number(size.width()), QStringLiteral("-h"),
                QString::number(size.height()), QStringLiteral("-f"), QStringLiteral("png"), svgPath});
    if (!rsvg.waitForFinished(60000) || rsvg.exitStatus() != QProcess::NormalExit || rsvg.exitCode() != 0)
        throw std::runtime_error(("rsvg-convert failed on " + svgPath.toStdString() + ": "
                                  + rsvg.readAllStandardError().toStdString()));
    QImage image = QImage::fromData(rsvg.readAllStandardOutput(), "PNG");
    if (image.isNull() || image.size() != size)
        throw std::runtime_error("rsvg-convert gave no picture of the asked size for " + svgPath.toStdString());
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

namespace {

QImage renderWithQt(const QString &svgPath, QSize size)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid())
        throw std::runtime_error("cannot read " + svgPath.toStdString());
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Qt's renderer ignores clipPath, and some flags draw beyond their frame.
    p.setClipRect(QRect(QPoint(0, 0), size));
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

} // namespace

QImage renderFlag(const FlagSource &flag, QSize size, bool useRsvg)
{
    const double drawnAspect = flag.drawn.width() / flag.drawn.height();
    const QSize drawnSize(std::min(size.width(), int(std::lround(size.height() * drawnAspect))), size.height());
    const QImage drawn = useRsvg ? renderWithRsvg(flag.svgPath, drawnSize) : renderWithQt(flag.svgPath, drawnSize);
    if (drawnSize == size)
        return drawn;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const int left = (size.width() - drawnSize.width()) / 2;
    const int right = left + drawnSize.width();
    for (int y = 0; y < size.height(); ++y) {
        const QRgb *from = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        QRgb *to = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(to, to + left, from[0]);
        std::copy(from, from + drawnSize.width(), to + left);
        std::fill(to + right, to + size.width(), from[drawnSize.width() - 1]);
    }
    return image;
}

QRect paintedRect(const QImage &flag)
{
    int left = flag.width(), top = flag.height(), right = -1, bottom = -1;
    for (int y = 0; y < flag.height(); ++y)
        for (int x = 0; x < flag.width(); ++x)
            if (qAlpha(flag.pixel(x, y)) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage flagTile(const QImage &flag)
{
    QImage tile(TileSize, TileSize, QImage::Format_RGB32);
    tile.fill(Qt::white);
    QPainter p(&tile);
    const QRect r = flagRect(flag.size());
    // A flag that is no rectangle (Nepal's pennant) leaves corners of its
    // picture transparent; a frame would draw a rectangle it does not have,
    // and the flag itself is centred on the tile, not its picture.
    const QRect inFlag = flag.rect();
    bool rectangular = true;
    for (const QPoint corner : {inFlag.topLeft(), inFlag.topRight(), inFlag.bottomLeft(), inFlag.bottomRight()})
        rectangular = rectangular && qAlpha(flag.pixel(corner)) > 0;
    QPoint at = r.topLeft();
    if (!rectangular) {
        const QRect drawn = paintedRect(flag);
        at = QPoint((TileSize - drawn.width()) / 2, (TileSize - drawn.height()) / 2) - drawn.topLeft();
    }
    p.drawImage(at, flag);
    if (rectangular) {
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(-1, -1, 0, 0));
    }
    return tile;
}

} // namespace contentgen
