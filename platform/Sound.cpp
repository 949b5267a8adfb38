#include "platform/Sound.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QFile>
#include <QMediaDevices>
#include <QtEndian>

namespace mapovnik {

namespace {

constexpr quint16 FormatPcm = 1;
constexpr quint16 FormatFloat = 3;
constexpr quint16 FormatExtensible = 0xFFFE;

SoundPlayer *g_player = nullptr;

} // namespace

bool SoundPlayer::readWav(const QByteArray &bytes, QAudioFormat &format, QByteArray &samples)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return false;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    bool haveFormat = false;
    qsizetype pos = 12;
    while (pos + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(data + pos + 4);
        const qsizetype body = pos + 8;
        const qsizetype available = bytes.size() - body;
        if (id == "fmt ") {
            if (size < 16 || available < 16)
                return false;
            quint16 tag = qFromLittleEndian<quint16>(data + body);
            const quint16 channels = qFromLittleEndian<quint16>(data + body + 2);
            const quint32 rate = qFromLittleEndian<quint32>(data + body + 4);
            const quint16 bits = qFromLittleEndian<quint16>(data + body + 14);
            if (tag == FormatExtensible && size >= 26 && available >= 26)
                tag = qFromLittleEndian<quint16>(data + body + 24);
            QAudioFormat::SampleFormat sampleFormat = QAudioFormat::Unknown;
            if (tag == FormatPcm && bits == 8)
                sampleFormat = QAudioFormat::UInt8;
            else if (tag == FormatPcm && bits == 16)
                sampleFormat = QAudioFormat::Int16;
            else if (tag == FormatPcm && bits == 32)
                sampleFormat = QAudioFormat::Int32;
            else if (tag == FormatFloat && bits == 32)
                sampleFormat = QAudioFormat::Float;
            if (sampleFormat == QAudioFormat::Unknown || channels == 0 || channels > 8
                || rate < 1000 || rate > 384000)
                return false;
            format.setSampleFormat(sampleFormat);
            format.setChannelCount(channels);
            format.setSampleRate(int(rate));
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return false;
            // A truncated file plays what it holds, in whole frames.
            const qsizetype length = std::min<qsizetype>(size, available);
            const int frame = format.bytesPerFrame();
            samples = bytes.mid(body, length - length % frame);
            return !samples.isEmpty();
        }
        pos = body + size + (size & 1);
    }
    return false;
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
    // A sink whose sound has ended keeps its stream to the audio server
    // open, and the server's client library goes on waking the program for
    // timing updates. A second after the last samples went out (long after
    // the 200 ms buffer has played) the stream is closed; the next sound
    // opens it again.
    m_release.setSingleShot(true);
    m_release.setInterval(1000);
    connect(&m_release, &QTimer::timeout, this, [this] {
        if (m_sink && m_sink->state() == QAudio::IdleState)
            m_sink->stop();
    });
}

SoundPlayer::~SoundPlayer()
{
    stop();
    m_sink.reset();
    g_player = nullptr;
}

void SoundPlayer::stop()
{
    m_release.stop();
    if (m_sink)
        m_sink->stop();
    m_buffer.close();
    m_file.clear();
}

void SoundPlayer::play(const QString &path)
{
    // Whatever comes of the new file, the sound playing now ends.
    stop();
    m_requested = path;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QAudioFormat format;
    QByteArray samples;
    if (!readWav(file.readAll(), format, samples))
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;

    // A sink is kept while the format stays the same; only a sink that was
    // never stopped on idle plays its sound to the very end.
    if (!m_sink || format != m_format) {
        m_sink.reset();
        m_sink = std::make_unique<QAudioSink>(device, format);
        m_format = format;
        connect(m_sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            if (state == QAudio::IdleState)
                m_release.start();
        });
    }
    m_samples = std::move(samples);
    m_buffer.setData(m_samples);
    if (!m_buffer.open(QIODevice::ReadOnly))
        return;
    // The PulseAudio sink asks the server again for the buffer it was given
    // last time, and the server grants a little less each time: after eight
    // or so sounds it is too small to play anything. Asking anew for 200 ms
    // on every start keeps every sound audible.
    m_sink->setBufferSize(m_format.bytesForDuration(200000));
    m_sink->start(&m_buffer);
    if (m_sink->error() != QAudio::NoError) {
        m_sink->stop();
        m_buffer.close();
        return;
    }
    m_file = path;
}

void playSound(const QString &path)
{
    SoundPlayer::instance().play(path);
}

} // namespace mapovnik
