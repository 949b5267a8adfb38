// Sounds on Windows through PlaySoundW: asynchronous, and a new sound
// replaces the one playing, as SoundPlayer wants. The file's bytes, already
// checked by the WAV reader, are handed over from memory, so what plays is
// what was checked; they are kept until the next sound or stop.
#include "platform/SoundServer.h"

#include "base/ContentRead.h"

#include <windows.h>
#include <mmsystem.h>

namespace mapovnik {

namespace {

class WindowsSound final : public SoundServer
{
public:
    ~WindowsSound() override { stop(); }

    bool play(formats::WavStream wav, const QString &) override
    {
        stop();
        if (!wav.file || !wav.file->seek(0))
            return false;
        const qint64 size = wav.file->size();
        if (size <= 0 || size > base::MaxSoundBytes)
            return false;
        QByteArray bytes = wav.file->read(size);
        if (bytes.size() != size)
            return false;
        m_playing = std::move(bytes);
        if (::PlaySoundW(reinterpret_cast<LPCWSTR>(m_playing.constData()), nullptr,
                         SND_MEMORY | SND_ASYNC | SND_NODEFAULT))
            return true;
        m_playing.clear();
        return false;
    }

    void stop() override
    {
        // Returns once the sound has stopped: only then may its bytes go.
        ::PlaySoundW(nullptr, nullptr, 0);
        m_playing.clear();
    }

private:
    QByteArray m_playing;
};

} // namespace

std::unique_ptr<SoundServer> SoundServer::make()
{
    return std::make_unique<WindowsSound>();
}

} // namespace mapovnik
