/*
 * Keeps one player that hands each WAV stream to the sound server and works out the time left from
 * its own clock, without asking the server. Both play calls pass through startGuarded(), which
 * stops the old sound and notes the new name before opening anything. A failed open therefore
 * leaves silence, with the request still recorded.
 */
#include "platform/Sound.h"

#include "formats/Wav.h"
#include "platform/SoundServer.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace mapovnik {

namespace {

SoundPlayer *g_player = nullptr;

} // namespace

SoundPlayer &SoundPlayer::instance()
{
    if (!g_player)
        g_player = new SoundPlayer(QCoreApplication::instance());
    return *g_player;
}

SoundPlayer::SoundPlayer(QObject *parent)
    : QObject(parent)
    , m_server(SoundServer::make())
{
}

SoundPlayer::~SoundPlayer()
{
    m_server.reset();
    g_player = nullptr;
}

void SoundPlayer::stop()
{
    m_server->stop();
    m_file.clear();
    m_lengthMs = 0;
}

void SoundPlayer::play(const QString &path) noexcept
{
    startGuarded(path, [&path] { return formats::openWavFile(path); });
}

void SoundPlayer::playBytes(const QByteArray &wav, const QString &name) noexcept
{
    startGuarded(name, [&wav] { return formats::openWavBytes(wav); });
}

// `open` runs inside the try, so errors in opening are caught too. stop() gets its own try because
// an exception leaving a noexcept function ends the program.
void SoundPlayer::startGuarded(const QString &name, const std::function<formats::WavStream()> &open) noexcept
{
    // A sound never breaks off the handler that asked for it: whatever goes
    // wrong (even running out of memory) is silence.
    try {
        stop();
        m_requested = name;
        start(name, open());
    } catch (...) {
        try {
            stop();
        } catch (...) {
        }
    }
}

qint64 SoundPlayer::remainingMs() const
{
    // stop() leaves m_started running, so the empty m_file is what marks silence.
    if (m_file.isEmpty() || !m_started.isValid())
        return 0;
    return std::max<qint64>(0, m_lengthMs - m_started.elapsed());
}

void SoundPlayer::start(const QString &name, formats::WavStream wav)
{
    // Whatever comes of the new sound, the one playing before has ended.
    if (!wav.playable())
        return;
    const formats::WavFormat format = *wav.format;
    const qint64 frames = wav.samplesLength / format.bytesPerFrame();
    if (m_server->play(std::move(wav), QFileInfo(name).fileName())) {
        m_file = name;
        // Multiplying first keeps the fraction: 22050 frames at 44100 Hz give 500 ms, where
        // dividing first would give 0.
        m_lengthMs = frames * 1000 / format.sampleRate;
        m_started.start();
    }
}

void playSound(const QString &path) noexcept
{
    SoundPlayer::instance().play(path);
}

} // namespace mapovnik
