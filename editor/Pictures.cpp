#include "editor/Pictures.h"

#include "editor/SvgRender.h"

#include "base/ContentRead.h"
#include "base/Error.h"
#include "formats/SvgClean.h"

#include <QBuffer>
#include <QHash>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>

namespace mapovnik::editor {

namespace {

QString quoted(const QString &path)
{
    return QStringLiteral("\u201E%1\u201C").arg(QFileInfo(path).fileName());
}

// Why the reader could not decode a picture it had started on, in Czech:
// its own texts are English.
QString unreadableReason(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("má formát, který editor nezná");
    case QImageReader::InvalidDataError:
        return QStringLiteral("soubor je poškozený nebo neúplný");
    case QImageReader::DeviceError:
    case QImageReader::FileNotFoundError:
    case QImageReader::UnknownError:
        break;
    }
    return QStringLiteral("soubor je poškozený, nebo má formát, který editor nezná");
}

} // namespace

QByteArray readSourceBytes(const QString &path)
{
    base::ReadResult read = base::readRegularFile(path, MaxSourcePictureBytes);
    switch (read.status) {
    case base::ReadStatus::Ok:
        break;
    case base::ReadStatus::Missing:
        throw base::Error(QStringLiteral("Obrázek %1 neexistuje.").arg(quoted(path)));
    case base::ReadStatus::NotRegular:
        throw base::Error(QStringLiteral("%1 není soubor s obrázkem.").arg(quoted(path)));
    case base::ReadStatus::TooLarge:
        throw base::Error(QStringLiteral("Obrázek %1 je příliš velký: %2.").arg(quoted(path), read.reason));
    case base::ReadStatus::Failed:
        throw base::Error(QStringLiteral("Obrázek %1 nejde přečíst: %2.").arg(quoted(path), read.reason));
    }
    return std::move(read.bytes);
}

QImage readSourcePicture(const QString &path, QSize target, Fit fit)
{
    return decodeSourcePicture(readSourceBytes(path), path, target, fit);
}

QImage decodeSourcePicture(const QByteArray &bytes, const QString &path, QSize target, Fit fit,
                           const std::function<bool()> &stop)
{
    // Set once: pictures are decoded on several threads at a time.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(DecodeLimitMB);
        return true;
    }();
    Q_UNUSED(limited);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The name's extension only helps to guess; the reader looks at the bytes.
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    QImageReader reader(&buffer, suffix);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        // A kind of picture whose reader this build goes without (the
        // Windows build has none for SVG and WebP) is named as such. On
        // Debian, the readers come with recommended packages that a school's
        // technician may have left out: the message names the package.
        QByteArray kind = suffix;
        if (kind == "svgz")
            kind = "svg";
        else if (kind == "tif")
            kind = "tiff";
        if ((kind == "svg" || kind == "webp" || kind == "tiff") && !QImageReader::supportedImageFormats().contains(kind)) {
#ifdef Q_OS_WIN
            const QString missing;
#else
            const QString missing = QStringLiteral(" Chybí jí balík %1, který správce počítače může doinstalovat.")
                                        .arg(kind == "svg" ? QStringLiteral("libqt6svg6")
                                                           : QStringLiteral("qt6-image-formats-plugins"));
#endif
            throw base::Error(QStringLiteral("Obrázky %1 tato verze editoru neumí přečíst (%2).%3 "
                                       "Uložte obrázek prosím jako PNG nebo JPEG.")
                            .arg(QString::fromLatin1(kind.toUpper()), quoted(path), missing));
        }
        // Phones (the iPhone above all) save photos as HEIC.
        static const QList<QByteArray> heifBrands{"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"};
        if (suffix == "heic" || suffix == "heif" || (bytes.mid(4, 4) == "ftyp" && heifBrands.contains(bytes.mid(8, 4))))
            throw base::Error(QStringLiteral("Fotka %1 je ve formátu HEIC (z telefonu), který editor neumí přečíst. "
                                             "Uložte ji prosím jako JPEG: v telefonu nebo v prohlížeči fotek "
                                             "volbou Exportovat / Uložit jako JPEG.")
                                  .arg(quoted(path)));
        throw base::Error(QStringLiteral("Soubor %1 není obrázek, který editor umí přečíst "
                                   "(PNG, JPEG, BMP, GIF, WebP nebo SVG).").arg(quoted(path)));
    }
    const bool vector = reader.format() == "svg" || reader.format() == "svgz";
    if (vector) {
        // Even asking an SVG its size draws it, and draws whatever files it
        // names: the renderer gets only a copy that names none.
        try {
            buffer.close();
            buffer.setData(formats::cleanSvg(bytes));
            buffer.open(QIODevice::ReadOnly);
        } catch (const base::Error &error) {
            throw base::Error(QStringLiteral("%1: %2").arg(quoted(path), error.message()));
        }
        if (drawsSvg()) {
            // Drawn shape by shape, so that it can be stopped.
            const QByteArray cleaned = buffer.data();
            QSize size;
            try {
                size = svgSize(cleaned);
            } catch (const base::Error &error) {
                throw base::Error(QStringLiteral("Obrázek %1 nejde přečíst: %2.").arg(quoted(path), error.message()));
            }
            // Drawn at the size the slot needs, so it stays sharp.
            if (!size.isValid() || size.isEmpty())
                size = target;
            size = size.scaled(target, fit == Fit::Crop ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio)
                       .expandedTo(QSize(1, 1));
            bool tooLong = false;
            QImage image = drawSvg(cleaned, size, stop, &tooLong);
            if (tooLong)
                throw base::Error(QStringLiteral("Obrázek %1 je tak složitý, že by se kreslil déle než %2 s. "
                                                 "Zjednodušte ho, nebo ho uložte jako PNG.")
                                      .arg(quoted(path))
                                      .arg(MaxSvgDrawMs / 1000));
            if (image.isNull())
                throw base::Error(QStringLiteral("Kreslení obrázku %1 je zrušené.").arg(quoted(path)));
            return image;
        }
        reader.setDevice(&buffer);
        reader.setFormat("svg");
        reader.setDecideFormatFromContent(false);
    }
    QSize size = reader.size();
    if (vector) {
        // Drawn at the size the slot needs, so it stays sharp.
        if (!size.isValid() || size.isEmpty())
            size = target;
        reader.setScaledSize(size.scaled(target, fit == Fit::Crop ? Qt::KeepAspectRatioByExpanding
                                                                  : Qt::KeepAspectRatio));
    } else if (size.isValid()) {
        // Four bytes a pixel: refuse before decoding what would not fit.
        const qint64 bytes = qint64(size.width()) * size.height() * 4;
        if (bytes > qint64(DecodeLimitMB) * 1024 * 1024)
            throw base::Error(QStringLiteral("Obrázek %1 je příliš velký (%2 × %3 bodů); zmenšete ho prosím "
                                       "pod 8000 × 8000 bodů.")
                            .arg(quoted(path)).arg(size.width()).arg(size.height()));
        // A photo of a camera is decoded straight at the size the slot
        // needs (JPEG scales while decoding), never whole. The scaled size
        // is taken before the photo is turned upright.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize upright = turned ? size.transposed() : size;
        QSize needed = upright.scaled(target, fit == Fit::Crop ? Qt::KeepAspectRatioByExpanding
                                                               : Qt::KeepAspectRatio)
                           .expandedTo(QSize(1, 1));
        if (needed.width() < upright.width() && needed.height() < upright.height())
            reader.setScaledSize(turned ? needed.transposed() : needed);
    }
    QImage image = reader.read();
    if (image.isNull())
        throw base::Error(QStringLiteral("Obrázek %1 nejde přečíst: %2.").arg(quoted(path), unreadableReason(reader.error())));
    return image;
}

QRect keptRect(QSize sourceSize, QSize target, Fit fit)
{
    if (fit == Fit::Pad || sourceSize.isEmpty())
        return QRect(QPoint(0, 0), sourceSize);
    // The largest rectangle of the target's shape, in the middle.
    const QSize kept = target.scaled(sourceSize, Qt::KeepAspectRatio);
    return QRect(QPoint((sourceSize.width() - kept.width()) / 2, (sourceSize.height() - kept.height()) / 2), kept);
}

QImage fitPicture(const QImage &source, QSize size, Fit fit)
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Transparent parts show white, as they would on the game's white screen.
    if (fit == Fit::Crop) {
        painter.drawImage(QRect(QPoint(0, 0), size), source, keptRect(source.size(), size, fit));
    } else {
        const QSize scaled = source.size().scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        const QRect place(QPoint((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2),
                          scaled);
        painter.drawImage(place, source);
    }
    painter.end();
    return out;
}

QByteArray jpegBytes(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    // Only a picture too large for memory fails here: a buffer never
    // refuses bytes.
    if (!writer.write(picture))
        throw base::Error(QStringLiteral("Obrázek nejde převést do formátu JPEG: nedostatek paměti."));
    return bytes;
}

QString pictureKey(const QByteArray &sourceBytes, QSize size, Fit fit)
{
    // Kept only while the editor runs: two fast 64-bit hashes of the bytes
    // (a camera photo is many megabytes) tell pictures apart well enough.
    const auto hash = [&sourceBytes](size_t seed) {
        return QString::number(quint64(qHashBits(sourceBytes.constData(), size_t(sourceBytes.size()), seed)), 16);
    };
    return QStringLiteral("%1-%2-%3/%4x%5/%6")
        .arg(hash(0x6b7661727465746f))
        .arg(hash(0x6d61706f766e696b))
        .arg(sourceBytes.size())
        .arg(size.width())
        .arg(size.height())
        .arg(fit == Fit::Crop ? u'c' : u'p');
}

FittedPicture fittedPicture(const QByteArray &sourceBytes, const QString &path, QSize size, Fit fit,
                            const std::function<bool()> &stop)
{
    const QImage fitted = fitPicture(decodeSourcePicture(sourceBytes, path, size, fit, stop), size, fit);
    return {path, size, fit, pictureKey(sourceBytes, size, fit), jpegBytes(fitted)};
}

QString baseNameFor(const QString &fileName)
{
    const QString stem = QFileInfo(fileName).completeBaseName().normalized(QString::NormalizationForm_KD);
    QString name;
    for (const QChar c : stem) {
        if (name.size() >= 20)
            break;
        const char16_t u = c.toLower().unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-')
            name += QChar(u);
        else if ((c.isSpace() || c == u'.') && !name.isEmpty() && !name.endsWith(u'_'))
            name += u'_';
    }
    while (name.endsWith(u'_'))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("obrazek");
    static const QRegularExpression teaser(QStringLiteral("^v[0-9]+$"));
    if (teaser.match(name).hasMatch())
        name.prepend(QStringLiteral("o_"));
    return name;
}

} // namespace mapovnik::editor
