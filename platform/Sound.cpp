#include "platform/Sound.h"

#include "content/Wav.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QFile>
#include <QMediaDevices>

#include <algorithm>

namespace mapovnik {

namespace {

SoundPlayer *g_player = nullptr;

// The audio format of a WAV file's samples.
QAudioFormat audioFormat(const content::WavFormat &wav)
{
    QAudioFormat format;
    switch (wav.sample) {
    case content::WavFormat::Sample::UInt8: format.setSampleFormat(QAudioFormat::UInt8); break;
    case content::WavFormat::Sample::Int16: format.setSampleFormat(QAudioFormat::Int16); break;
    case content::WavFormat::Sample::Int32: format.setSampleFormat(QAudioFormat::Int32); break;
    case content::WavFormat::Sample::Float: format.setSampleFormat(QAudioFormat::Float); break;
    }
    format.setChannelCount(wav.channels);
    format.setSampleRate(wav.sampleRate);
    return format;
}

} // namespace

bool WavSamples::openSamples(std::unique_ptr<QFile> file, qint64 at, qint64 length)
{
    close();
    m_file = std::move(file);
    m_at = at;
    m_length = length;
    // Unbuffered: the audio output keeps its own buffer.
    return m_file && QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void WavSamples::close()
{
    QIODevice::close();
    m_file.reset();
    m_length = 0;
}

qint64 WavSamples::readData(char *data, qint64 maxSize)
{
    const qint64 left = m_length - pos();
    if (left <= 0 || maxSize <= 0)
        return 0;
    if (!m_file || !m_file->seek(m_at + pos()))
        return -1;
    const qint64 got = m_file->read(data, std::min(maxSize, left));
    // A file cut short while it plays ends the sound there.
    return got < 0 ? -1 : got;
}

SoundPlayer &SoundPlayer::instance()
{
    if (!g_player)
        g_player = new SoundPlayer(QCoreApplication::instance());
    return *g_player;
}

SoundPlayer::SoundPlayer(QObject *parent)
    : QObject(parent)
{
}

SoundPlayer::~SoundPlayer()
{
    stop();
    m_sink.reset();
    g_player = nullptr;
}

void SoundPlayer::stop()
{
    m_release.cancel();
    if (m_sink)
        m_sink->stop();
    m_samples.close();
    m_file.clear();
}

void SoundPlayer::play(const QString &path) noexcept
{
    // A sound never breaks off the handler that asked for it: whatever goes
    // wrong (even running out of memory) is silence.
    try {
        start(path);
    } catch (...) {
        stop();
    }
}

void SoundPlayer::start(const QString &path)
{
    // Whatever comes of the new file, the sound playing now ends.
    stop();
    m_requested = path;

    content::WavStream wav = content::openWavFile(path);
    if (!wav.playable())
        return;
    const QAudioFormat format = audioFormat(*wav.format);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;

    // A sink is kept while the format and the output stay the same; only a
    // sink that was never stopped on idle plays its sound to the very end.
    // A sink in an error state (the audio server went away and came back,
    // say) is replaced, so sound comes back with the next one.
    if (!m_sink || format != m_format || device != m_device || m_sink->error() != QAudio::NoError)
        replaceSink(device, format);
    if (!m_samples.openSamples(std::move(wav.file), wav.samplesAt, wav.samplesLength))
        return;
    for (int attempt = 0;; ++attempt) {
        workaround::askForFreshAudioBuffer(*m_sink, m_format);
        m_sink->start(&m_samples);
        if (m_sink->error() == QAudio::NoError)
            break;
        m_sink->stop();
        if (attempt > 0) {
            m_samples.close();
            return;
        }
        // A kept sink that no longer works: once more with a new one.
        replaceSink(device, format);
        m_samples.seek(0);
    }
    m_file = path;
}

void SoundPlayer::replaceSink(const QAudioDevice &device, const QAudioFormat &format)
{
    m_sink.reset();
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_format = format;
    m_device = device;
    m_release.watch(m_sink.get());
}

void playSound(const QString &path) noexcept
{
    SoundPlayer::instance().play(path);
}

} // namespace mapovnik
