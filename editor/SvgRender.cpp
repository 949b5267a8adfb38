/*
 * Draws SVG documents into an image in a way that can be interrupted. The SVG renderer paints on a
 * StoppableDevice, whose engine forwards state and shapes to a second painter on the real image
 * and asks before each shape whether to go on. Once told to stop, the engine drops the remaining
 * shapes, and drawSvg() discards the half-drawn image. Built without Qt SVG, the same functions
 * report that nothing can be drawn.
 */
#include "editor/SvgRender.h"

#include "base/Error.h"

#include <QElapsedTimer>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#if MAPOVNIK_HAVE_QTSVG
#include <QSvgRenderer>
#endif

namespace mapovnik::editor {

#if MAPOVNIK_HAVE_QTSVG

namespace {

// A paint engine that passes every shape on to a painter of the picture,
// unless it is told to stop: then the rest of the document is skipped
// without being drawn.
class StoppablePaintEngine : public QPaintEngine
{
public:
    // AllFeatures tells QPainter to emulate nothing, so transforms, gradients and clips arrive
    // untouched and the target painter does the work. The target must outlive the engine.
    StoppablePaintEngine(QPainter *target, std::function<bool()> stop)
        : QPaintEngine(AllFeatures)
        , m_target(target)
        , m_stop(std::move(stop))
    {
    }

    bool stopped() const { return m_stopped; }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    // Copies only what changed since the last call. The transform goes before the clips, because
    // the target reads a clip path in the coordinates valid at that moment.
    void updateState(const QPaintEngineState &state) override
    {
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyTransform)
            m_target->setTransform(state.transform());
        if (dirty & DirtyPen)
            m_target->setPen(state.pen());
        if (dirty & DirtyBrush)
            m_target->setBrush(state.brush());
        if (dirty & DirtyBrushOrigin)
            m_target->setBrushOrigin(state.brushOrigin());
        if (dirty & DirtyFont)
            m_target->setFont(state.font());
        if (dirty & DirtyBackground)
            m_target->setBackground(state.backgroundBrush());
        if (dirty & DirtyBackgroundMode)
            m_target->setBackgroundMode(state.backgroundMode());
        if (dirty & DirtyHints)
            m_target->setRenderHints(state.renderHints(), true);
        if (dirty & DirtyCompositionMode)
            m_target->setCompositionMode(state.compositionMode());
        if (dirty & DirtyOpacity)
            m_target->setOpacity(state.opacity());
        if (dirty & DirtyClipPath)
            m_target->setClipPath(state.clipPath(), state.clipOperation());
        if (dirty & DirtyClipRegion)
            m_target->setClipRegion(state.clipRegion(), state.clipOperation());
        if (dirty & DirtyClipEnabled)
            m_target->setClipping(state.isClipEnabled());
    }

    // Rectangles, ellipses and lines have no override here: the base class breaks them into paths
    // and polygons, so they pass the same check.
    void drawPath(const QPainterPath &path) override
    {
        if (goOn())
            m_target->drawPath(path);
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        if (!goOn())
            return;
        // A polyline stays open and unfilled. Of the closed modes only WindingMode needs the
        // winding rule; for a convex polygon both rules fill the same area.
        if (mode == PolylineMode)
            m_target->drawPolyline(points, count);
        else
            m_target->drawPolygon(points, count, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source) override
    {
        if (goOn())
            m_target->drawPixmap(rect, pixmap, source);
    }
    void drawImage(const QRectF &rect, const QImage &image, const QRectF &source, Qt::ImageConversionFlags flags) override
    {
        if (goOn())
            m_target->drawImage(rect, image, source, flags);
    }

private:
    // The answer is remembered: after the first true, stop is not asked again and no later shape
    // is drawn. An empty stop function lets everything through.
    bool goOn()
    {
        if (!m_stopped && m_stop && m_stop())
            m_stopped = true;
        return !m_stopped;
    }

    QPainter *m_target;
    std::function<bool()> m_stop;
    bool m_stopped = false;
};

// The surface the renderer draws on: the picture's size, through the engine
// above.
class StoppableDevice : public QPaintDevice
{
public:
    StoppableDevice(const QImage &image, StoppablePaintEngine *engine)
        : m_image(image)
        , m_engine(engine)
    {
    }
    QPaintEngine *paintEngine() const override { return m_engine; }

protected:
    // Repeats the image's own measures, so the renderer lays the document out as if it painted on
    // the image directly. The pixel ratio of 1 keeps one unit equal to one pixel.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_image.width();
        case PdmHeight:
            return m_image.height();
        case PdmWidthMM:
            return m_image.widthMM();
        case PdmHeightMM:
            return m_image.heightMM();
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_image.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_image.logicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    // Only a reference, so the image must outlive the device.
    const QImage &m_image;
    StoppablePaintEngine *m_engine;
};

} // namespace

bool drawsSvg()
{
    return true;
}

QSize svgSize(const QByteArray &cleaned)
{
    QSvgRenderer renderer(cleaned);
    if (!renderer.isValid())
        throw base::Error(QStringLiteral("soubor SVG je poškozený"));
    return renderer.defaultSize();
}

// A null image has several causes: an unreadable document, an empty size, or a stop. tooLong is
// written only after a stop, true for the time limit and false for the caller's stop(), so the
// caller sets its starting value.
QImage drawSvg(const QByteArray &cleaned, QSize size, const std::function<bool()> &stop, bool *tooLong)
{
    QSvgRenderer renderer(cleaned);
    if (!renderer.isValid() || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QElapsedTimer clock;
    clock.start();
    bool late = false;
    {
        QPainter target(&image);
        // The clock is read only between shapes, so one slow shape runs to its end. At 15000 ms
        // drawing still goes on, at 15001 it stops.
        StoppablePaintEngine engine(&target, [&] {
            if (clock.elapsed() > MaxSvgDrawMs)
                late = true;
            return late || (stop && stop());
        });
        // The order of declaration matters: the painter is destroyed before the device, engine and
        // target it works through, and the block closes the target before the image is returned.
        StoppableDevice device(image, &engine);
        QPainter painter(&device);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
        if (engine.stopped()) {
            if (tooLong)
                *tooLong = late;
            return {};
        }
    }
    return image;
}

#else

bool drawsSvg()
{
    return false;
}

// Gives an invalid size and does not throw here, whatever the bytes are; drawsSvg() is what tells
// the two builds apart.
QSize svgSize(const QByteArray &)
{
    return {};
}

QImage drawSvg(const QByteArray &, QSize, const std::function<bool()> &, bool *)
{
    return {};
}

#endif

} // namespace mapovnik::editor
