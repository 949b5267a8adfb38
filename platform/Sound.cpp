#include "platform/Sound.h"

#include "content/Wav.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QFile>
#include <QMediaDevices>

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
    m_buffer.close();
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

    content::WavReading wav = content::readWavFile(path);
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
    m_samples = std::move(wav.samples);
    m_buffer.setData(m_samples);
    if (!m_buffer.open(QIODevice::ReadOnly))
        return;
    for (int attempt = 0;; ++attempt) {
        workaround::askForFreshAudioBuffer(*m_sink, m_format);
        m_sink->start(&m_buffer);
        if (m_sink->error() == QAudio::NoError)
            break;
        m_sink->stop();
        if (attempt > 0) {
            m_buffer.close();
            return;
        }
        // A kept sink that no longer works: once more with a new one.
        replaceSink(device, format);
        m_buffer.seek(0);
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
