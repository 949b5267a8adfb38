#pragma once

#include <QByteArray>
#include <QString>

namespace contentgen {

inline constexpr int SampleRate = 22050;

// The sounds of the game as 16-bit mono PCM WAV files.
QByteArray rightAnswerSound();  // a short bright two-note chime
QByteArray wrongAnswerSound();  // a short low buzz
QByteArray happySong();         // a cheerful tune of about 14 s
QByteArray gentleSong();        // a calmer, encouraging tune
QByteArray silence();           // a few milliseconds of silence

} // namespace contentgen
