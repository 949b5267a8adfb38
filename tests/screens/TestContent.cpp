/*
 * Builds test content purely from quartet, candidate and teaser numbers, so a test can recompute
 * the name, caption or colour it expects instead of reading it back. write() makes the folders
 * first, then walks the program's own list of content files and sends each kind to a matching
 * writer; the deck entry also produces the five pictures of every quartet. The remaining functions
 * build single damaged or oversized files by hand, byte by byte, and share nothing with write().
 */
#include "TestContent.h"

#include "formats/Wav.h"

#include "content/ContentFiles.h"
#include "content/Deck.h"
#include "formats/Codepage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cmath>
#include <numbers>

namespace testcontent {

namespace {

// The high JPEG quality keeps a flat fill close to its colour, which tests that compare screen
// pixels within a small tolerance rely on.
bool writePicture(const QString &path, QSize size, const QColor &color, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    // A black corner mark shows where the picture begins.
    QPainter(&image).fillRect(0, 0, 4, 4, Qt::black);
    return image.save(path, format, 95);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray windows1250(const QString &text)
{
    return mapovnik::formats::codepage::encode(text);
}

} // namespace

// The quartet is padded to two digits: quartet 7, candidate 2 gives q07_2. Both the deck and the
// picture files take their names from here, so they stay in step.
QString pictureName(int quartet, int candidate)
{
    return QStringLiteral("q%1_%2").arg(quartet, 2, 10, QLatin1Char('0')).arg(candidate);
}

// The candidate indexes the array unchecked, so it must be 0 to 4.
QString caption(int quartet, int candidate)
{
    static const QString names[5] = {
        QStringLiteral("Řeka"), QStringLiteral("Ústí"), QStringLiteral("Hora"),
        QStringLiteral("Město"), QStringLiteral("Žďár"),
    };
    return names[candidate] + QStringLiteral(" č. %1").arg(quartet);
}

// Channels stay within 255 for the whole deck: quartet 89 gives blue 209 for the partner, and red
// 218 with green 240 for candidate 4.
QColor pictureColor(int quartet, int candidate)
{
    if (candidate == 1)
        return QColor(0, 0, 120 + quartet);
    return QColor(40 + 2 * quartet, 60 * candidate, 30);
}

QColor teaserColor(int number)
{
    return QColor(100 + number, 200 - number, 100);
}

bool writeTone(const QString &path, int frequency, int milliseconds, int rate)
{
    // Integer division drops a partial frame: 50 ms at 22050 Hz gives 1102 frames. The product is
    // an int, so at that rate lengths beyond about 97 seconds would overflow it.
    const int frames = rate * milliseconds / 1000;
    QByteArray data(frames * 2, Qt::Uninitialized);
    for (int i = 0; i < frames; ++i) {
        // The product starts from a double, so frequency times i cannot overflow an int. Frequency
        // 0 gives pure silence.
        const double v = 0.5 * std::sin(2 * std::numbers::pi * frequency * i / rate);
        qToLittleEndian<qint16>(qint16(v * 32767), data.data() + 2 * i);
    }
    return writeBytes(path, mapovnik::formats::monoWavBytes(data, rate));
}

bool write(const QString &folder)
{
    using mapovnik::content::FileKind;
    namespace content = mapovnik::content;
    const QDir root(folder);
    for (const char *sub : {"img", "obj", "snd", "help"})
        if (!root.mkpath(QString::fromLatin1(sub)))
            return false;
    auto at = [&](const QString &relative) { return root.filePath(relative); };

    const QHash<QString, QColor> colours = {
        {content::LogoPicture, QColor(0, 90, 160)},
        {content::StartButton, QColor(0, 160, 0)},    {content::InfoButton, QColor(0, 120, 200)},
        {content::CloseButton, QColor(200, 0, 0)},    {content::HelpButton, QColor(255, 200, 0)},
        {content::NextButton, QColor(0, 200, 200)},   {content::FiftyFiftyButton, QColor(160, 0, 160)},
        {content::PrintButton, QColor(90, 90, 90)},   {content::DecksButton, QColor(180, 60, 130)},
        {content::PipNotEarned, QColor(220, 220, 220)}, {content::PipEarned, QColor(255, 200, 0)},
    };
    const QHash<QString, std::pair<int, int>> tones = {
        {content::RightSound, {RightTone, 600}},   {content::WrongSound, {WrongTone, 600}},
        {content::HighScoreSong, {SongTone, 3000}}, {content::LowScoreSong, {SongTone, 3000}},
        {content::SilenceSound, {0, 50}},
    };
    // Encoded to match the charset that the page itself declares.
    const QByteArray page = windows1250(QStringLiteral(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">"
        "<title>Nápověda</title></head><body><p>Nápověda ke hře.</p></body></html>\r\n"));

    // Collected with &=, so one failed file does not stop the rest from being written.
    bool ok = true;
    for (const content::ContentFile &file : content::contentFiles()) {
        switch (file.kind) {
        case FileKind::Deck: {
            QList<mapovnik::Quartet> quartets;
            for (int q = 1; q <= mapovnik::DeckSize; ++q) {
                mapovnik::Quartet quartet;
                for (int c = 0; c < 5; ++c) {
                    quartet.Pictures[std::size_t(c)] = pictureName(q, c);
                    quartet.Captions[std::size_t(c)] = caption(q, c);
                    ok &= writePicture(at(content::pictureFile(pictureName(q, c))), content::deckPictureSize(c),
                                       pictureColor(q, c), "JPEG");
                }
                quartets << quartet;
            }
            ok &= writeBytes(at(file.path), mapovnik::deckFileBytes(quartets));
            break;
        }
        case FileKind::Bitmap:
        case FileKind::Jpeg: {
            // Teasers and result pictures take the colour of their number.
            const QColor colour = colours.value(file.path, teaserColor(QStringView(file.path).sliced(5, 2).toInt()));
            ok &= writePicture(at(file.path), file.size.isValid() ? file.size : QSize(200, 150), colour,
                               file.kind == FileKind::Bitmap ? "BMP" : "JPEG");
            break;
        }
        case FileKind::Wav:
            // A sound missing from the table gets the pair 0, 0 and so a file without samples.
            ok &= writeTone(at(file.path), tones.value(file.path).first, tones.value(file.path).second);
            break;
        case FileKind::HelpPage:
            ok &= writeBytes(at(file.path), page);
            break;
        }
    }
    return ok;
}

QByteArray hugeRleBmp(int width, int height)
{
    QByteArray bytes;
    // Unlike u32, this appends the value as it lies in memory, so callers convert it to
    // little-endian first.
    const auto u16 = [&](quint16 v) { bytes.append(reinterpret_cast<const char *>(&v), 2); };
    const auto u32 = [&](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        bytes.append(reinterpret_cast<const char *>(&le), 4);
    };
    const quint32 paletteBytes = 256 * 4;
    // The explicit length is needed because the first byte is zero, which would end a plain C
    // string.
    const QByteArray pixels("\x00\x01", 2); // end of bitmap at once
    bytes += "BM";
    // File size, 14 + 40 + 1024 + 2 = 1080 bytes; the pixel offset two fields on is 1078.
    u32(14 + 40 + paletteBytes + quint32(pixels.size()));
    u32(0);
    u32(14 + 40 + paletteBytes);
    u32(40);
    u32(quint32(width));
    u32(quint32(height));
    u16(qToLittleEndian<quint16>(1));
    u16(qToLittleEndian<quint16>(8));
    u32(1); // BI_RLE8
    u32(quint32(pixels.size()));
    u32(2835);
    u32(2835);
    u32(256);
    u32(0);
    // A grey ramp: entry 128 becomes 0x808080, with the fourth byte left zero.
    for (int i = 0; i < 256; ++i)
        u32(quint32(i * 0x010101));
    return bytes + pixels;
}

// Encodes a real 16 x 16 picture and then overwrites only the size in its header. The result is
// empty if no such header is found.
QByteArray claimedSizeJpeg(int width, int height)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", 50);
    // The start-of-frame segment: FF C0, length, precision, height, width.
    const qsizetype sof = bytes.indexOf(QByteArrayView("\xff\xc0", 2));
    if (sof < 0)
        return {};
    // Two marker bytes, two of length and one of precision put the height at offset 5 and the
    // width at 7. Both are 16-bit, so larger values lose their upper bits.
    qToBigEndian<quint16>(quint16(height), bytes.data() + sof + 5);
    qToBigEndian<quint16>(quint16(width), bytes.data() + sof + 7);
    return bytes;
}

// The header takes 44 bytes, so the requested size must be at least that.
bool writeSparseWav(const QString &path, qint64 bytes)
{
    QByteArray header;
    const auto u16 = [&](quint16 v) { header.append(2, 0); qToLittleEndian(v, header.data() + header.size() - 2); };
    const auto u32 = [&](quint32 v) { header.append(4, 0); qToLittleEndian(v, header.data() + header.size() - 4); };
    header += "RIFF";
    u32(quint32(std::min<qint64>(bytes - 8, 0xffffffff)));
    header += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    header += "data";
    // Sizes past the 32-bit field are capped, here at an even number so that the claim still holds
    // whole 16-bit samples.
    u32(quint32(std::min<qint64>(bytes - 44, 0xfffffffe)));
    QFile file(path);
    // The resize comes last and stretches the file from the header to the full length without
    // writing samples.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(header) == header.size()
        && file.resize(bytes);
}

} // namespace testcontent
