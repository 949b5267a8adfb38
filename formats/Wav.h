#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>

namespace mapovnik::formats {

// The sample layout of a WAV file the game can play.
struct WavFormat
{
    enum class Sample { UInt8, Int16, Int32, Float };

    Sample sample = Sample::Int16;
    int channels = 0;
    int sampleRate = 0;

    int bytesPerFrame() const;
    bool operator==(const WavFormat &) const = default;
};

// What readWav() made of a file: the format and the samples in whole frames
// when the game can play it, otherwise the reason it cannot (Czech, for the
// teacher, e.g. "24 bitů na vzorek, hra umí 8, 16 nebo 32").
struct WavReading
{
    std::optional<WavFormat> format;
    QByteArray samples;
    QString problem;

    bool playable() const { return format.has_value(); }
};

// Reads the bytes of a WAV file. Playable are PCM of 8, 16 or 32 bits and
// 32-bit float (also inside WAVE_FORMAT_EXTENSIBLE), 1 to 8 channels, 1 to
// 384 kHz, with a data chunk after the format chunk holding at least one
// whole frame; a data chunk cut short by the end of the file plays what it
// holds. Any bytes at all are safe to pass.
WavReading readWav(const QByteArray &bytes);

// A WAV file opened to be played straight from the file, so its samples
// never need to be held in memory.
struct WavStream
{
    std::optional<WavFormat> format;
    std::unique_ptr<QIODevice> file; // open when playable: the file, or the bytes in memory
    qint64 samplesAt = 0;        // where the samples (whole frames) begin in the file
    qint64 samplesLength = 0;    // and how many bytes they take
    QString problem;
    bool missing = false; // there is no file at that path

    bool playable() const { return format.has_value() && file; }
};

// Opens the WAV file at path to play it, reading only the chunks before its
// samples. Only a regular file (a link to one counts) of at most
// MaxSoundBytes is opened: a FIFO, a device or a larger file is refused with
// the reason, without blocking; so is a file readWav() would refuse.
WavStream openWavFile(const QString &path);

// The same for a WAV file held in memory (speech made by the program).
WavStream openWavBytes(const QByteArray &bytes);

// The bytes of a WAV file of 16-bit mono samples at `sampleRate`.
QByteArray monoWavBytes(const QByteArray &samples, int sampleRate);

} // namespace mapovnik::formats
