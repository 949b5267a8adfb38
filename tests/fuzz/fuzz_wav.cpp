// Feeds arbitrary bytes to the WAV reader. Besides crashes and sanitizer
// reports it checks what must hold for any input: a file is either playable,
// with a format of 1 to 8 channels and samples in whole frames that lie in
// the file, or refused with a reason.

#include "formats/Wav.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using mapovnik::formats::readWav;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto reading = readWav(bytes);
    if (reading.playable() == !reading.problem.isEmpty())
        std::abort();
    if (!reading.playable())
        return 0;
    const int frame = reading.format->bytesPerFrame();
    if (reading.format->channels < 1 || reading.format->channels > 8 || frame <= 0)
        std::abort();
    if (reading.samples.isEmpty() || reading.samples.size() % frame != 0 || reading.samples.size() > bytes.size()
        || !bytes.contains(reading.samples))
        std::abort();
    return 0;
}
