#pragma once

#include <QByteArray>
#include <QString>

namespace mapovnik {

// The synthesiser behind Speech, one implementation per build
// (SpeechEspeak.cpp: libespeak-ng; SpeechNone.cpp: a build without it).
// Both functions are thread-safe.
namespace SpeechEngine {

// The bytes of a WAV file of `text` spoken in Czech, empty when there is no
// voice or nothing to say.
QByteArray synthesise(const QString &text);
// The voice's sample rate, 0 when there is none.
int sampleRate();
// The language of the voice speaking ("cs"), empty when there is none.
QString voiceLanguage();

} // namespace SpeechEngine

} // namespace mapovnik
