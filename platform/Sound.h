#pragma once

#include "platform/Workarounds.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QFile>
#include <QIODevice>
#include <QObject>
#include <QString>

#include <memory>

class QAudioSink;

namespace mapovnik {

// The samples of a WAV file, read from the open file a little at a time as
// the audio output asks for them: a sound is never held in memory whole.
class WavSamples : public QIODevice
{
    Q_OBJECT

public:
    using QIODevice::QIODevice;

    // Opens for reading the `length` bytes from `at` in `file`.
    bool openSamples(std::unique_ptr<QFile> file, qint64 at, qint64 length);
    // Closes and lets go of the file.
    void close() override;

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_length; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::unique_ptr<QFile> m_file;
    qint64 m_at = 0;
    qint64 m_length = 0;
};

// Plays WAV files asynchronously on the default audio output. Each call to
// play() stops the sound that is playing and starts the new one; a file that
// is missing or cannot be played stays silent and raises nothing. Without an
// audio device every sound is silent.
//
// Built on QAudioSink and the content library's WAV reader: QSoundEffect on this Qt cuts
// off the end of each sound and can hang at exit after a sound replaced
// another one that was still playing.
class SoundPlayer : public QObject
{
    Q_OBJECT

public:
    // The program's one player, owned by the application object.
    static SoundPlayer &instance();

    void play(const QString &path) noexcept;
    void stop();

    // The file whose samples were last handed to the audio output, empty
    // after stop() or a file that could not be played.
    const QString &currentFile() const { return m_file; }
    // The file of the last play() call, playable or not.
    const QString &lastRequested() const { return m_requested; }

private:
    explicit SoundPlayer(QObject *parent);
    void start(const QString &path);
    void replaceSink(const QAudioDevice &device, const QAudioFormat &format);
    ~SoundPlayer() override;

    std::unique_ptr<QAudioSink> m_sink;
    QAudioFormat m_format;
    QAudioDevice m_device;
    WavSamples m_samples;
    QString m_file;
    QString m_requested;
    // Closes the stream of a sound that has ended.
    workaround::IdleAudioStreamCloser m_release;
};

// Starts playing a WAV file and returns at once (see SoundPlayer).
void playSound(const QString &path) noexcept;

} // namespace mapovnik
