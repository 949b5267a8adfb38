#pragma once

#include "content/ContentFiles.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

// Pictures a teacher brings: any size, PNG, JPEG, BMP, GIF, WebP or SVG. The
// game draws a picture unscaled, so every one is fitted to its slot's exact
// size and written as a JPEG.
namespace mapovnik::editor {

inline constexpr QSize BigPictureSize = content::BigPictureSize;
inline constexpr QSize CandidateSize = content::CandidatePictureSize;

// The size of slot 0 (the big picture) or of a candidate slot (1..4).
inline QSize slotSize(int slot) { return content::deckPictureSize(slot); }

// How a picture of another shape goes into its slot: cut to fill it, or
// shrunk whole onto white.
enum class Fit { Crop, Pad };

// Decoding a picture may take at most this much memory; a larger one is
// refused before it is decoded.
inline constexpr int DecodeLimitMB = 256;

// The largest picture file the editor reads.
inline constexpr qint64 MaxSourcePictureBytes = qint64(128) << 20;

// Reads the bytes of a picture file: only a regular file (never a FIFO or a
// device) of at most MaxSourcePictureBytes. Throws Error with a Czech
// message naming the file otherwise.
QByteArray readSourceBytes(const QString &path);

// Decodes the bytes of the picture file at path. Throws Error with a Czech
// message naming the file when it is not a picture, too large to decode or
// broken. The picture comes no larger than one that covers target
// (Fit::Crop) or fits in it (Fit::Pad): a large photo is scaled while it is
// decoded, and SVG is drawn at that size. Safe on any thread.
// stop() is asked while an SVG picture is drawn: true stops it (Error).
QImage decodeSourcePicture(const QByteArray &bytes, const QString &path, QSize target, Fit fit,
                           const std::function<bool()> &stop = {});

// readSourceBytes() and decodeSourcePicture() in one.
QImage readSourcePicture(const QString &path, QSize target, Fit fit);

// The picture fitted to exactly size: Crop scales it to cover size and cuts
// the middle, Pad scales it to fit whole and centres it on white. Always
// opaque RGB.
QImage fitPicture(const QImage &source, QSize size, Fit fit);

// The part of a picture of sourceSize that Crop keeps (all of it for Pad).
QRect keptRect(QSize sourceSize, QSize target, Fit fit);

// The bytes of the JPEG the editor writes for a fitted picture.
QByteArray jpegBytes(const QImage &picture);

// A picture file fitted to a slot and encoded as the JPEG the deck gets,
// not yet named. Made by fittedPicture() on any thread: the document names
// it on its own.
struct FittedPicture
{
    QString source;
    QSize size;
    Fit fit = Fit::Crop;
    QString key;     // pictureKey(): the same picture at the same size and fit
    QByteArray jpeg; // as it will be written
};

// What tells one fitted picture from another: the source's bytes, the size
// and the fit.
QString pictureKey(const QByteArray &sourceBytes, QSize size, Fit fit);

// Decodes the bytes of the picture file at path, no larger than size needs,
// and fits it (fitPicture(), jpegBytes()). Throws Error like
// decodeSourcePicture().
FittedPicture fittedPicture(const QByteArray &sourceBytes, const QString &path, QSize size, Fit fit,
                            const std::function<bool()> &stop = {});

// A short ASCII picture name made from a file name: letters without
// accents, digits, "_" and "-", lower case, at most 20 characters; "obrazek"
// when nothing is left. Never the name of a teaser picture ("v" and digits).
QString baseNameFor(const QString &fileName);

} // namespace mapovnik::editor
