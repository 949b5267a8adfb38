#include "platform/Sound.h"

#include "formats/Wav.h"
#include "platform/SoundServer.h"

#include <QCoreApplication>
#include <QFileInfo>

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
}

void SoundPlayer::play(const QString &path) noexcept
{
    // A sound never breaks off the handler that asked for it: whatever goes
    // wrong (even running out of memory) is silence.
    try {
        start(path);
    } catch (...) {
        try {
            stop();
        } catch (...) {
        }
    }
}

void SoundPlayer::start(const QString &path)
{
    // Whatever comes of the new file, the sound playing now ends.
    stop();
    m_requested = path;

    formats::WavStream wav = formats::openWavFile(path);
    if (!wav.playable())
        return;
    if (m_server->play(std::move(wav), QFileInfo(path).fileName()))
        m_file = path;
}

void playSound(const QString &path) noexcept
{
    SoundPlayer::instance().play(path);
}

} // namespace mapovnik
