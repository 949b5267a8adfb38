#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>

// Drawing an SVG picture is bound by the work it takes, not by its bytes
// alone: a document of a few megabytes can keep a renderer busy for minutes
// (thousands of large overlapping transparent shapes). The picture is
// drawn shape by shape, asking between any two whether to go on.
namespace mapovnik::editor {

// The longest an SVG picture may take to draw.
inline constexpr int MaxSvgDrawMs = 15000;

// Whether this build draws SVG pictures itself (drawSvg()).
bool drawsSvg();

// The size a cleaned SVG document asks for; invalid when it names none.
// Throws Error for a document the renderer cannot read.
QSize svgSize(const QByteArray &cleaned);

// Draws a cleaned SVG document (formats::cleanSvg()) scaled to size,
// transparent where it draws nothing. stop() is asked before each shape:
// true leaves the rest undrawn and returns a null image, as does a picture
// that takes longer than MaxSvgDrawMs (then tooLong is set).
QImage drawSvg(const QByteArray &cleaned, QSize size, const std::function<bool()> &stop, bool *tooLong);

} // namespace mapovnik::editor
