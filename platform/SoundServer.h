#pragma once

#include "formats/Wav.h"

#include <QString>

#include <memory>

namespace mapovnik {

// SoundPlayer's connection to the desktop's sound server, one implementation
// per sound system the program is built for (SoundPulse.cpp: libpulse;
// SoundWindows.cpp: PlaySoundW). It
// connects on the first sound, not when it is made, and plays on a thread of
// its own.
class SoundServer
{
public:
    static std::unique_ptr<SoundServer> make();

    virtual ~SoundServer() = default;

    // Ends the sound playing now and starts the samples of `wav` (an open,
    // playable stream): false when there is no server to play them on.
    virtual bool play(formats::WavStream wav, const QString &name) = 0;
    // Ends the sound playing now.
    virtual void stop() = 0;
};

} // namespace mapovnik
