#include "Sound.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <vector>

namespace contentgen {

namespace {

using Samples = std::vector<double>;

QByteArray wavFile(const Samples &samples)
{
    // Normalise to 80 % of full scale so that every sound has the same peak.
    double peak = 0;
    for (double s : samples)
        peak = std::max(peak, std::abs(s));
    // Silent or empty input has no peak to divide by; a gain of 0 keeps it silent.
    const double gain = peak > 0 ? 0.8 / peak : 0;

    QByteArray data;
    data.reserve(int(samples.size() * 2));
    for (double s : samples) {
        const auto v = qint16(std::lround(std::clamp(s * gain, -1.0, 1.0) * 32767));
        // WAV stores 16-bit samples low byte first: -2 becomes fe ff.
        data.append(char(v & 0xff));
        data.append(char((v >> 8) & 0xff));
    }
    QByteArray out;
    QDataStream w(&out, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise, while RIFF sizes are little-endian.
    w.setByteOrder(QDataStream::LittleEndian);
    w.writeRawData("RIFF", 4);
    // The size counts everything after this field: 4 for "WAVE", 24 for the format chunk, 8 for
    // the data chunk's header, then the samples.
    w << quint32(36 + data.size());
    w.writeRawData("WAVEfmt ", 8);
    // Chunk length 16, PCM, one channel, samples a second, bytes a second, 2 bytes a sample, 16
    // bits.
    w << quint32(16) << quint16(1) << quint16(1) << quint32(SampleRate) << quint32(SampleRate * 2) << quint16(2)
      << quint16(16);
    w.writeRawData("data", 4);
    w << quint32(data.size());
    w.writeRawData(data.constData(), int(data.size()));
    return out;
}

double midiToHz(double note)
{
    // Note 69 is 440 Hz and 12 notes make an octave, so 81 gives 880 Hz and 84 about 1046.5 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Adds a tone at time t (s): partials (multiple, weight), exponential decay,
// a short attack so that nothing clicks.
void addTone(Samples &out, double t, double hz, double length, double loudness,
             const std::vector<std::pair<double, double>> &partials, double decay, double attack = 0.005)
{
    const int start = int(t * SampleRate);
    const int n = int((length + 0.3) * SampleRate);
    if (int(out.size()) < start + n)
        out.resize(start + n, 0.0);
    for (int i = 0; i < n; ++i) {
        const double s = double(i) / SampleRate;
        double env = std::exp(-s * decay) * std::min(1.0, s / attack);
        if (s > length)  // release after the note ends
            env *= std::exp(-(s - length) * 25);
        double v = 0;
        for (const auto &[mult, weight] : partials)
            v += weight * std::sin(2 * M_PI * hz * mult * s);
        out[start + i] += loudness * env * v;
    }
}

struct Note
{
    // Counted from 0 at the start of the tune; playTune() converts beats to seconds.
    double beat;    // start, in beats
    double pitch;   // MIDI note
    double length;  // in beats
};

} // namespace

QByteArray rightAnswerSound()
{
    Samples s;
    // Bell-like partials, two rising notes (C6, G6).
    const std::initializer_list<std::pair<double, double>> bell = {{1, 1.0}, {2.0, 0.35}, {3.0, 0.12}, {4.2, 0.06}};
    addTone(s, 0.00, midiToHz(84), 0.25, 0.8, bell, 7);
    addTone(s, 0.10, midiToHz(91), 0.45, 1.0, bell, 5);
    // The second note with its release would run to 0.85 s. The cut at 0.75 s falls within that
    // release, and the ramp over the last 400 samples brings it down to nearly zero without a
    // click.
    s.resize(int(0.75 * SampleRate));
    for (size_t i = s.size() - 400; i < s.size(); ++i)
        s[i] *= double(s.size() - i) / 400;
    return wavFile(s);
}

QByteArray wrongAnswerSound()
{
    // A low, rough tone sliding down: many odd and even harmonics.
    const int n = int(0.5 * SampleRate);
    Samples s(n);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / SampleRate;
        const double hz = 130 - 40 * t;
        // The phase is summed step by step because the pitch changes. Taking sin(2 * pi * hz * t)
        // instead would slide twice as fast, to 90 Hz rather than 110 Hz at the end.
        phase += 2 * M_PI * hz / SampleRate;
        double v = 0;
        for (int k = 1; k <= 9; ++k)
            v += std::sin(k * phase) / k;
        // A 10 ms rise, a 60 ms fall to the end, and an 18 Hz tremor between 0.6 and 1.0.
        const double env = std::min(1.0, t / 0.01) * std::min(1.0, (0.5 - t) / 0.06) * (0.8 + 0.2 * std::sin(2 * M_PI * 18 * t));
        s[i] = v * env;
    }
    return wavFile(s);
}

namespace {

// Melody and bass, one bar of four beats a chord; the chords are root notes.
Samples playTune(const std::vector<Note> &melody, const std::vector<int> &chords, double secondsPerBeat,
                 bool gentle)
{
    Samples s;
    // A vector, not an initializer_list: the array behind a list chosen by
    // ?: would end with the expression.
    const std::vector<std::pair<double, double>> lead =
        gentle ? std::vector<std::pair<double, double>>{{1, 1.0}, {2, 0.15}, {3, 0.05}}
               : std::vector<std::pair<double, double>>{{1, 1.0}, {2, 0.3}, {3, 0.18}, {4, 0.08}};
    for (const Note &note : melody)
        addTone(s, note.beat * secondsPerBeat, midiToHz(note.pitch), note.length * secondsPerBeat * 0.95,
                0.55, lead, gentle ? 1.2 : 2.5, gentle ? 0.03 : 0.006);
    const std::vector<std::pair<double, double>> bass = {{1, 1.0}, {2, 0.2}};
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const int root = chords[bar];
        // Root on beats 1 and 3, the chord's third and fifth softly between.
        const bool minor = root % 12 == 9 || root % 12 == 2;  // A minor, D minor
        for (int beat = 0; beat < 4; ++beat) {
            const double t = (bar * 4 + beat) * secondsPerBeat;
            if (beat % 2 == 0)
                addTone(s, t, midiToHz(root - 12), secondsPerBeat * 0.9, 0.45, bass, 3);
            else if (!gentle || beat == 1) {
                addTone(s, t, midiToHz(root + (minor ? 3 : 4)), secondsPerBeat * 0.6, 0.16, bass, 5);
                addTone(s, t, midiToHz(root + 7), secondsPerBeat * 0.6, 0.16, bass, 5);
            }
        }
    }
    // Fade the tail.
    const size_t fade = SampleRate / 2;
    for (size_t i = s.size() > fade ? s.size() - fade : 0; i < s.size(); ++i)
        s[i] *= double(s.size() - i) / fade;
    return s;
}

} // namespace

QByteArray happySong()
{
    // C major, lively; 12 bars at 0.3 s a beat.
    const int C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81, B5 = 83, C6 = 84;
    // Each row is one bar of four beats; -1 holds the note before it.
    const std::vector<std::vector<int>> bars = {
        {C5, E5, G5, E5}, {F5, A5, G5, -1}, {E5, G5, C6, G5}, {A5, G5, E5, -1},
        {F5, F5, E5, E5}, {D5, E5, F5, D5}, {C5, E5, G5, B5}, {C6, -1, G5, -1},
        {E5, G5, C6, B5}, {A5, F5, A5, C6}, {G5, E5, D5, G5}, {C6, -1, -1, -1},
    };
    std::vector<Note> melody;
    for (size_t b = 0; b < bars.size(); ++b) {
        for (int i = 0; i < 4; ++i) {
            if (bars[b][i] < 0)
                continue;
            int length = 1;
            // The search stops at the bar line, so no note is held into the next bar. {A5, G5, E5,
            // -1} gives lengths 1, 1 and 2.
            while (i + length < 4 && bars[b][i + length] < 0)
                ++length;
            melody.push_back({double(b * 4 + i), double(bars[b][i]), double(length)});
        }
    }
    // One root for each row of bars; playTune() does not compare the two lengths, so they have to
    // be changed together.
    const std::vector<int> chords = {60, 65, 60, 57, 65, 55, 60, 55, 60, 65, 55, 60};
    return wavFile(playTune(melody, chords, 0.3, false));
}

QByteArray gentleSong()
{
    // F major, slow and soft, rising at the end: "try again".
    const int F4 = 65, G4 = 67, A4 = 69, Bb4 = 70, C5 = 72, D5 = 74, F5 = 77;
    // Start, pitch and length are given outright here. The last note ends at beat 32, which
    // matches eight chords of four beats.
    const std::vector<Note> melody = {
        {0, A4, 2}, {2, C5, 2}, {4, Bb4, 2}, {6, G4, 2},
        {8, A4, 1}, {9, Bb4, 1}, {10, C5, 2}, {12, A4, 4},
        {16, D5, 2}, {18, C5, 2}, {20, Bb4, 2}, {22, G4, 2},
        {24, A4, 1}, {25, C5, 1}, {26, D5, 2}, {28, F5, 4},
    };
    (void)F4;
    const std::vector<int> chords = {65, 70, 65, 65, 62, 70, 65, 65};
    return wavFile(playTune(melody, chords, 0.42, true));
}

QByteArray silence()
{
    // A fiftieth of a second of zeros, still a complete WAV file with header and data.
    return wavFile(Samples(SampleRate / 50, 0.0));
}

} // namespace contentgen
