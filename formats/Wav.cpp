/*
 * Finds the format and the samples in a WAV file, and writes simple WAV files. One parser,
 * parseWav, walks the chunks for the three readers: readWav copies the samples out, while
 * openWavBytes and openWavFile return an open device with the place of the samples in it.
 * openWavFile parses only the beginning of the file and parses again with the rest when parseWav
 * asks for more. A refusal travels as a reading without a format but with a problem text, not as
 * an exception.
 */
#include "formats/Wav.h"

#include "base/ContentRead.h"

#include <QBuffer>
#include <QtEndian>

#include <algorithm>

namespace mapovnik::formats {

namespace {

// Format tags of the "fmt " chunk. The extensible one only says that the real tag stands further
// on in the chunk.
constexpr quint16 FormatPcm = 1;
constexpr quint16 FormatFloat = 3;
constexpr quint16 FormatExtensible = 0xFFFE;

WavReading refused(const QString &problem)
{
    // The format stays empty, which is what makes playable() false.
    WavReading reading;
    reading.problem = problem;
    return reading;
}

} // namespace

// A frame is one sample for each channel, so 16-bit stereo takes 4 bytes.
int WavFormat::bytesPerFrame() const
{
    switch (sample) {
    case Sample::UInt8: return channels;
    case Sample::Int16: return channels * 2;
    case Sample::Int32:
    case Sample::Float: return channels * 4;
    }
    return 0;
}

namespace {

// The chunks of a WAV file up to its samples, read from `head`, the first
// bytes of a file of fileSize bytes: the format, or why the file is refused,
// and where its samples lie in the file (whole frames, cut at the file's
// end). `needMore` is set when the chunks go on past `head`.
WavReading parseWav(const QByteArray &head, qint64 fileSize, qint64 &samplesAt, qint64 &samplesLength,
                    bool &needMore)
{
    // Can become true only when fileSize is larger than head; a caller that passes the whole file
    // need not look at it.
    needMore = false;
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return refused(QStringLiteral("chybí hlavička RIFF/WAVE"));
    const auto *data = reinterpret_cast<const uchar *>(head.constData());
    // Neither lambda checks bounds, so each use must have made sure that its bytes lie within
    // head. The fields may be unaligned, which qFromLittleEndian allows.
    const auto u16 = [data](qsizetype at) { return qFromLittleEndian<quint16>(data + at); };
    const auto u32 = [data](qsizetype at) { return qFromLittleEndian<quint32>(data + at); };
    std::optional<WavFormat> format;
    qint64 pos = 12;
    for (; pos + 8 <= head.size();) {
        const QByteArray id = head.mid(pos, 4);
        const quint32 size = u32(pos + 4);
        const qint64 body = pos + 8;
        if (id == "fmt ") {
            const qint64 available = head.size() - body;
            // The furthest field read is the extensible tag in bytes 24 and 25, so 26 bytes of the
            // chunk are enough, or fewer when the chunk itself is shorter.
            if (available < std::min<qint64>(size, 26) && fileSize > head.size()) {
                needMore = true;
                return {};
            }
            if (size < 16 || available < 16)
                return refused(QStringLiteral("blok „fmt “ je příliš krátký"));
            quint16 tag = u16(body);
            const quint16 channels = u16(body + 2), bits = u16(body + 14);
            const quint32 rate = u32(body + 4);
            // An extensible chunk too short to hold the real tag keeps 0xFFFE and is refused just
            // below.
            if (tag == FormatExtensible && size >= 26 && available >= 26)
                tag = u16(body + 24);
            if (tag != FormatPcm && tag != FormatFloat)
                return refused(QStringLiteral("není nekomprimované PCM (formát %1)").arg(tag));
            if (tag == FormatPcm ? (bits != 8 && bits != 16 && bits != 32) : bits != 32)
                return refused(QStringLiteral("%1 bitů na vzorek, hra umí 8, 16 nebo 32").arg(bits));
            // At least one channel also keeps the frame size above zero, and the data branch
            // divides by it.
            if (channels < 1 || channels > 8)
                return refused(QStringLiteral("%1 kanálů, hra umí 1 až 8").arg(channels));
            if (rate < 1000 || rate > 384000)
                return refused(QStringLiteral("vzorkovací frekvence %1 Hz").arg(rate));
            WavFormat f;
            f.sample = tag == FormatFloat ? WavFormat::Sample::Float
                : bits == 8              ? WavFormat::Sample::UInt8
                : bits == 16             ? WavFormat::Sample::Int16
                                         : WavFormat::Sample::Int32;
            f.channels = channels;
            f.sampleRate = int(rate);
            format = f;
        } else if (id == "data") {
            if (!format)
                return refused(QStringLiteral("blok „data“ před blokem „fmt “"));
            // A truncated file plays what it holds, in whole frames.
            const qint64 length = std::min<qint64>(size, fileSize - body);
            const int frame = format->bytesPerFrame();
            if (length < frame)
                return refused(QStringLiteral("žádná data zvuku"));
            WavReading reading;
            reading.format = format;
            samplesAt = body;
            samplesLength = length - length % frame;
            return reading;
        }
        // Chunks start at even offsets, so an odd size is followed by a padding byte: a 5-byte
        // chunk whose body is at 20 puts the next header at 26. The 64-bit position cannot
        // overflow from a 32-bit size.
        pos = body + size + (size & 1);
    }
    // The next chunk header still lies inside the file, only beyond head.
    if (pos + 8 <= fileSize) {
        needMore = true;
        return {};
    }
    return refused(format ? QStringLiteral("chybí blok „data“") : QStringLiteral("chybí blok „fmt “"));
}

} // namespace

WavReading readWav(const QByteArray &bytes)
{
    qint64 at = 0;
    qint64 length = 0;
    bool needMore = false;
    WavReading reading = parseWav(bytes, bytes.size(), at, length, needMore);
    if (reading.playable())
        reading.samples = bytes.mid(at, length);
    return reading;
}

WavStream openWavBytes(const QByteArray &bytes)
{
    WavStream stream;
    bool needMore = false;
    const WavReading reading = parseWav(bytes, bytes.size(), stream.samplesAt, stream.samplesLength, needMore);
    if (!reading.playable()) {
        stream.problem = reading.problem;
        return stream;
    }
    // The buffer shares the caller's bytes instead of copying them, and must get them before it is
    // opened, since setData() does not work on an open device.
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    if (!buffer->open(QIODevice::ReadOnly))
        return stream;
    stream.format = reading.format;
    stream.file = std::move(buffer);
    return stream;
}

// The samples are appended unchanged, so they must already be little-endian 16-bit values.
QByteArray monoWavBytes(const QByteArray &samples, int sampleRate)
{
    QByteArray bytes;
    bytes.reserve(44 + samples.size());
    const auto add32 = [&bytes](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xff));
    };
    const auto add16 = [&bytes](quint16 v) {
        bytes.append(char(v & 0xff));
        bytes.append(char(v >> 8));
    };
    bytes.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 3200 bytes of samples make a 3244-byte file
    // and the value 3236.
    add32(quint32(36 + samples.size()));
    bytes.append("WAVEfmt ");
    add32(16);
    add16(1); // PCM
    add16(1); // mono
    add32(quint32(sampleRate));
    // Bytes per second: 22050 Hz gives 44100. The next two fields are the bytes per frame and the
    // bits per sample.
    add32(quint32(sampleRate * 2));
    add16(2);
    add16(16);
    bytes.append("data");
    add32(quint32(samples.size()));
    bytes.append(samples);
    return bytes;
}

WavStream openWavFile(const QString &path)
{
    WavStream stream;
    base::OpenResult file = base::openRegularFile(path, base::MaxSoundBytes);
    if (file.status != base::ReadStatus::Ok) {
        stream.problem = file.reason;
        stream.missing = file.status == base::ReadStatus::Missing;
        return stream;
    }
    // The chunks before the samples are small: the first 64 kB nearly
    // always hold them; otherwise they are read up to the end.
    QByteArray head = file.file->read(64 * 1024);
    bool needMore = false;
    WavReading reading = parseWav(head, file.size, stream.samplesAt, stream.samplesLength, needMore);
    if (needMore) {
        head += file.file->read(file.size - head.size());
        // Passing the size of head as the file size means that this parse cannot ask for more,
        // even if the file has shrunk and the read came up short.
        reading = parseWav(head, head.size(), stream.samplesAt, stream.samplesLength, needMore);
    }
    if (!reading.playable()) {
        stream.problem = reading.problem;
        return stream;
    }
    stream.format = reading.format;
    // The device is left where the reading of the chunks stopped, so whoever plays it must seek to
    // samplesAt first.
    stream.file = std::move(file.file);
    return stream;
}

} // namespace mapovnik::formats
