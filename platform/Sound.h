#pragma once

#include "formats/Wav.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace mapovnik {

class SoundServer;

// Plays WAV files asynchronously on the default output of the desktop's sound
// server (PulseAudio, or PipeWire speaking its protocol). Each call to play()
// stops the sound that is playing and starts the new one; a file that is
// missing or cannot be played stays silent and raises nothing. Without a sound
// server every sound is silent.
//
// The samples are read from the open file a little at a time, as the server
// asks for them: a sound is never held in memory whole. A sound's stream
// closes once it has been heard to its end, so an idle program is not woken;
// when the server went away (restarted, say), the next sound connects anew.
class SoundPlayer : public QObject
{
    Q_OBJECT

public:
    // The program's one player, owned by the application object.
    static SoundPlayer &instance();

    void play(const QString &path) noexcept;
    // Plays a WAV file held in memory (speech), the same way; `name` stands
    // for the file in currentFile() and lastRequested().
    void playBytes(const QByteArray &wav, const QString &name) noexcept;
    void stop();

    // How long the sound playing now still plays, in milliseconds: 0 once
    // it has ended or when nothing plays.
    qint64 remainingMs() const;

    // The file whose samples were last handed to the sound server, empty
    // after stop() or a file that could not be played.
    const QString &currentFile() const { return m_file; }
    // The file of the last play() call, playable or not.
    const QString &lastRequested() const { return m_requested; }

private:
    explicit SoundPlayer(QObject *parent);
    ~SoundPlayer() override;
    void startGuarded(const QString &name, const std::function<formats::WavStream()> &open) noexcept;
    void start(const QString &name, formats::WavStream wav);

    // The connection to the sound server, served on a thread of its own.
    std::unique_ptr<SoundServer> m_server;
    QString m_file;
    QString m_requested;
    QElapsedTimer m_started;
    qint64 m_lengthMs = 0;
};

// Starts playing a WAV file and returns at once (see SoundPlayer).
void playSound(const QString &path) noexcept;

} // namespace mapovnik
