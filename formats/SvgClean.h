#pragma once

#include <QByteArray>

// SVG pictures a teacher brings to the deck editor. Qt's SVG renderer loads
// any file an <image> names (a FIFO blocks it for ever; any picture the
// user can read ends up in the deck) and draws documents of any size. The
// editor therefore hands it only a copy that refers to no file at all and
// is small enough to draw at once.
namespace mapovnik::formats {

// Bounds on an SVG document.
inline constexpr qint64 MaxSvgBytes = 8 << 20;
inline constexpr int MaxSvgElements = 20000;
inline constexpr int MaxSvgDepth = 64;

// The SVG document rewritten with nothing that reaches outside it: no
// doctype (and so no entities), no processing instruction, no comment. Every
// reference (href, xlink:href, on any element) must point into the document
// itself ("#name") or be a data: URI holding a PNG, JPEG, GIF, BMP or WebP
// picture in base64 (a picture within, never another SVG, which could refer
// to files again); a <style> may not @import. Throws Error with a Czech
// message, for the teacher, for a document that breaks any of this, is not
// well-formed XML or exceeds the bounds above.
QByteArray cleanSvg(const QByteArray &bytes);

} // namespace mapovnik::formats
